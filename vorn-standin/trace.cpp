#include "trace.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <cwctype>

#include "environment.h"
#include "json_document.h"
#include "utf8.h"

namespace vorn::standin {
namespace {

LARGE_INTEGER g_loaded;
std::atomic<uint32_t> g_sequence{0};

// The trace file and the lock that every process writing it shares. Appending alone keeps
// lines whole on Windows, but not under Wine, whose appends from several processes can
// overwrite one another: each line is written under a named mutex of the file's own.
struct TraceTarget {
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE lock = nullptr;
};

// The mutex's name: one per file, whatever path names it (FNV-1a of its full path, in
// lower case).
std::wstring LockName(const wchar_t* path) {
    wchar_t full[MAX_PATH];
    const DWORD length = GetFullPathNameW(path, MAX_PATH, full, nullptr);
    uint32_t hash = 2166136261u;
    for (DWORD i = 0; i < length && i < MAX_PATH; ++i) {
        hash = (hash ^ static_cast<uint32_t>(towlower(full[i]))) * 16777619u;
    }
    wchar_t name[48];
    swprintf(name, 48, L"VornSimulatorTrace-%08X", hash);
    return name;
}

// Opened once, at the first line; never closed, since lines may come until process exit.
const TraceTarget& Target() {
    static const TraceTarget target = [] {
        TraceTarget opened;
        const std::wstring path = win32::EnvironmentVariable(L"VORN_SIMULATOR_TRACE");
        if (path.empty()) {
            return opened;
        }
        opened.file = CreateFileW(path.c_str(), FILE_APPEND_DATA,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        opened.lock = CreateMutexW(nullptr, FALSE, LockName(path.c_str()).c_str());
        return opened;
    }();
    return target;
}

uint64_t MillisecondsSinceLoad() {
    LARGE_INTEGER now;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<uint64_t>((now.QuadPart - g_loaded.QuadPart) * 1000 / frequency.QuadPart);
}

}  // namespace

TraceFields& TraceFields::Raw(const char* name, const std::string& json) {
    json_ += (json_.empty() ? "\"" : ",\"") + std::string(name) + "\":" + json;
    return *this;
}

TraceFields& TraceFields::Number(const char* name, int64_t value) {
    return Raw(name, std::to_string(value));
}

TraceFields& TraceFields::Hex(const char* name, const void* value) {
    char text[16];
    std::snprintf(text, sizeof(text), "\"0x%08X\"",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(value)));
    return Raw(name, text);
}

TraceFields& TraceFields::Text(const char* name, const std::string& utf8) {
    return Raw(name, JsonString(utf8));
}

TraceFields& TraceFields::Text(const char* name, const wchar_t* text) {
    return text != nullptr ? Text(name, common::Utf8(text)) : Raw(name, "null");
}

void TraceLine(const char* entry, const TraceFields& fields) {
    const TraceTarget& target = Target();
    if (target.file == INVALID_HANDLE_VALUE) {
        return;
    }
    TraceFields head;
    head.Number("pid", GetCurrentProcessId())
        .Number("seq", ++g_sequence)
        .Number("thread", GetCurrentThreadId())
        .Number("ms", static_cast<int64_t>(MillisecondsSinceLoad()))
        .Text("entry", std::string(entry));
    const std::string line =
        "{" + head.json() + (fields.json().empty() ? "" : "," + fields.json()) + "}\n";
    // An owner that ended while holding the lock leaves it abandoned, which still grants it.
    const bool locked = target.lock != nullptr && WaitForSingleObject(target.lock, 5000) != WAIT_TIMEOUT;
    DWORD written = 0;
    WriteFile(target.file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    if (locked) {
        ReleaseMutex(target.lock);
    }
}

void StartTraceClock() { QueryPerformanceCounter(&g_loaded); }

}  // namespace vorn::standin
