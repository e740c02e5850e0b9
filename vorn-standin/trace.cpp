#include "trace.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

#include "json_document.h"
#include "utf8.h"

namespace vorn::standin {
namespace {

LARGE_INTEGER g_loaded;
std::atomic<uint32_t> g_sequence{0};

// Opened once, at the first line; never closed, since lines may come until process exit.
HANDLE TraceFile() {
    static const HANDLE file = [] {
        wchar_t path[MAX_PATH];
        const DWORD length = GetEnvironmentVariableW(L"VORN_SIMULATOR_TRACE", path, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) {
            return INVALID_HANDLE_VALUE;
        }
        // Appending only: every write lands at the end, whoever else writes the file.
        return CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }();
    return file;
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
    const HANDLE file = TraceFile();
    if (file == INVALID_HANDLE_VALUE) {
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
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

void StartTraceClock() { QueryPerformanceCounter(&g_loaded); }

}  // namespace vorn::standin
