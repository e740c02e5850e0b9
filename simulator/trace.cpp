#include "trace.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

#include "environment.h"
#include "json_document.h"
#include "system_message.h"
#include "utf8.h"

namespace vorn::simulator {
namespace {

LARGE_INTEGER g_loaded;
std::atomic<uint32_t> g_sequence{0};

// How long a line waits for a lock that another process holds before it goes out without
// it (and says so): a process stuck while holding the lock stalls no caller for longer.
constexpr ULONGLONG kLockWaitMs = 250;

// The lock is a byte range of the trace file itself (kTraceLockOffsetHigh), so that every
// process that opens the file shares it, whatever path names it, and no object of another
// kind can squat on its name. Appending alone keeps lines whole on Windows, but not under
// Wine, whose appends from several processes can overwrite one another: each line is
// written at the end of the file as it is under the lock.
constexpr DWORD kLockOffsetHigh = kTraceLockOffsetHigh;

struct TraceFile {
    HANDLE file = INVALID_HANDLE_VALUE;
    SRWLOCK threads = SRWLOCK_INIT;  // this process's writers, one at a time
};

// Opened once, at the first line; never closed, since lines may come until process exit.
// A file that cannot be opened is said once, in the debugger's output.
TraceFile& Target() {
    static TraceFile target = [] {
        TraceFile opened;
        const std::wstring path = win32::EnvironmentVariable(L"VORN_SIMULATOR_TRACE");
        if (path.empty()) {
            return opened;
        }
        opened.file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (opened.file == INVALID_HANDLE_VALUE) {
            const std::string why = common::SystemMessage(GetLastError());
            OutputDebugStringA(("Store simulator: the trace " + EscapeControls(common::Utf8(path)) +
                                " cannot be opened (" + why + "); nothing is traced\n")
                                   .c_str());
        }
        return opened;
    }();
    return target;
}

// Takes the file's lock, waiting at most kLockWaitMs; false when another process kept it.
bool LockTheFile(HANDLE file) {
    const ULONGLONG deadline = GetTickCount64() + kLockWaitMs;
    for (;;) {
        OVERLAPPED range = {};
        range.OffsetHigh = kLockOffsetHigh;
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range)) {
            return true;
        }
        if (GetTickCount64() >= deadline) {
            return false;
        }
        Sleep(1);
    }
}

void UnlockTheFile(HANDLE file) {
    OVERLAPPED range = {};
    range.OffsetHigh = kLockOffsetHigh;
    UnlockFileEx(file, 0, 1, 0, &range);
}

// One write of the whole line at the file's end.
void WriteAtTheEnd(HANDLE file, const std::string& line) {
    LARGE_INTEGER size = {};
    GetFileSizeEx(file, &size);
    OVERLAPPED at = {};
    at.Offset = size.LowPart;
    at.OffsetHigh = static_cast<DWORD>(size.HighPart);
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, &at);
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
    TraceFile& target = Target();
    if (target.file == INVALID_HANDLE_VALUE) {
        return;
    }
    AcquireSRWLockExclusive(&target.threads);
    const bool locked = LockTheFile(target.file);
    TraceFields head;
    head.Number("pid", GetCurrentProcessId())
        .Number("seq", ++g_sequence)
        .Number("thread", GetCurrentThreadId())
        .Number("ms", static_cast<int64_t>(MillisecondsSinceLoad()))
        .Text("entry", std::string(entry));
    if (!locked) {
        head.Raw("unlocked", "true");
    }
    WriteAtTheEnd(target.file, "{" + head.json() + (fields.json().empty() ? "" : "," + fields.json()) + "}\n");
    if (locked) {
        UnlockTheFile(target.file);
    }
    ReleaseSRWLockExclusive(&target.threads);
}

void StartTraceClock() { QueryPerformanceCounter(&g_loaded); }

}  // namespace vorn::simulator
