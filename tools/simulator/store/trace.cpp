// SPDX-License-Identifier: MIT
#include "trace.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

#include "environment.h"
#include "json_text.h"
#include "system_message.h"
#include "utf8.h"

namespace vorn::simulator {
namespace {

LARGE_INTEGER g_loaded;
std::atomic<uint32_t> g_sequence{0};

// How long a line waits for a lock that another process holds before it goes to this
// process's side file instead. Only the first line that meets a stuck holder waits: the
// lines after it try the lock once, without waiting, until they get it again.
constexpr ULONGLONG kLockWaitMs = 250;

// The lock is a byte range of the trace file itself (kTraceLockOffsetHigh), so that every
// process that opens the file shares it, whatever path names it, and no object of another
// kind can squat on its name. Appending alone keeps lines whole on Windows, but not under
// Wine, whose appends from several processes can overwrite one another: each line is
// written at the end of the file as it is under the lock, and never without it.
constexpr DWORD kLockOffsetHigh = kTraceLockOffsetHigh;

struct TraceFile {
    HANDLE file = INVALID_HANDLE_VALUE;
    std::wstring path;
    // This process's side file, opened at the first line that could not get the lock. No
    // other process writes it, so it needs no lock of its own.
    HANDLE side = INVALID_HANDLE_VALUE;
    bool sideRefused = false;  // it could not be made: lines then wait for the lock
    bool diverted = false;     // the latest line went to the side file
    SRWLOCK threads = SRWLOCK_INIT;  // this process's writers, one at a time
};

// One line in the debugger's output, where a host's developer looks for what went wrong.
void Say(const std::string& what) {
    OutputDebugStringA(("Store simulator: " + what + "\n").c_str());
}

// Opened once, at the first line; never closed, since lines may come until process exit.
// A file that cannot be opened is said once, in the debugger's output.
TraceFile& Target() {
    static TraceFile target = [] {
        TraceFile opened;
        opened.path = common::EnvironmentVariable(L"VORN_SIMULATOR_TRACE");
        if (opened.path.empty()) {
            return opened;
        }
        opened.file = CreateFileW(opened.path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (opened.file == INVALID_HANDLE_VALUE) {
            const std::string why = common::SystemMessage(GetLastError());
            Say("the trace " + EscapeControls(common::Utf8(opened.path)) + " cannot be opened (" +
                    why + "); nothing is traced");
        }
        return opened;
    }();
    return target;
}

bool TryLock(HANDLE file) {
    OVERLAPPED range = {};
    range.OffsetHigh = kLockOffsetHigh;
    return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range) != FALSE;
}

// Takes the file's lock, waiting at most `waitMs` (INFINITE: until it is free); false when
// another process kept it that long.
bool LockTheFile(HANDLE file, DWORD waitMs) {
    if (waitMs == INFINITE) {
        OVERLAPPED range = {};
        range.OffsetHigh = kLockOffsetHigh;
        return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &range) != FALSE;
    }
    const ULONGLONG deadline = GetTickCount64() + waitMs;
    for (;;) {
        if (TryLock(file)) {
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

// One write of the whole line at the file's end; the caller holds the file's lock, or owns
// the file alone.
void WriteAtTheEnd(HANDLE file, const std::string& line) {
    LARGE_INTEGER size = {};
    GetFileSizeEx(file, &size);
    OVERLAPPED at = {};
    at.Offset = size.LowPart;
    at.OffsetHigh = static_cast<DWORD>(size.HighPart);
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, &at);
}

// The side file's name: the trace's, then ".side-", the process id and the process's
// creation time, so that no two processes ever share one, even when an id comes again.
std::wstring SidePath(const std::wstring& trace) {
    FILETIME created = {};
    FILETIME unused[3];
    GetProcessTimes(GetCurrentProcess(), &created, &unused[0], &unused[1], &unused[2]);
    char suffix[48];
    std::snprintf(suffix, sizeof(suffix), ".side-%lu-%08lX%08lX", GetCurrentProcessId(),
                  created.dwHighDateTime, created.dwLowDateTime);
    return trace + std::wstring(suffix, suffix + std::char_traits<char>::length(suffix));
}

// The side file, made at its first use; false when it cannot be made (said once).
bool OpenSide(TraceFile& target) {
    if (target.side != INVALID_HANDLE_VALUE || target.sideRefused) {
        return !target.sideRefused;
    }
    const std::wstring path = SidePath(target.path);
    target.side = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    const std::string name = EscapeControls(common::Utf8(path));
    if (target.side == INVALID_HANDLE_VALUE) {
        target.sideRefused = true;
        Say("the side file " + name + " of the trace cannot be made (" +
                common::SystemMessage(GetLastError()) + "); lines wait for the trace's lock");
        return false;
    }
    Say("another process kept the trace's lock; lines of this process that cannot have it go to " + name);
    return true;
}

// Where the next line goes: true with the main file's lock taken, false for the side file.
// A line waits for the lock only when the line before it had it, so that a holder that is
// stuck costs each process one wait, not one per line.
bool TakeTheMainFile(TraceFile& target, bool& timedOut) {
    timedOut = false;
    if (target.sideRefused) {
        return LockTheFile(target.file, INFINITE);
    }
    if (LockTheFile(target.file, target.diverted ? 0 : static_cast<DWORD>(kLockWaitMs))) {
        target.diverted = false;
        return true;
    }
    if (!OpenSide(target)) {
        return LockTheFile(target.file, INFINITE);
    }
    timedOut = !target.diverted;
    target.diverted = true;
    return false;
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
    bool timedOut = false;
    const bool locked = TakeTheMainFile(target, timedOut);
    TraceFields head;
    head.Number("pid", GetCurrentProcessId())
        .Number("seq", ++g_sequence)
        .Number("thread", GetCurrentThreadId())
        .Number("ms", static_cast<int64_t>(MillisecondsSinceLoad()))
        .Text("entry", std::string(entry));
    if (timedOut) {
        head.Raw("lockTimedOut", "true");
    }
    const std::string line = "{" + head.json() + (fields.json().empty() ? "" : "," + fields.json()) + "}\n";
    if (locked) {
        WriteAtTheEnd(target.file, line);
        UnlockTheFile(target.file);
    } else {
        WriteAtTheEnd(target.side, line);
    }
    ReleaseSRWLockExclusive(&target.threads);
}

void StartTraceClock() { QueryPerformanceCounter(&g_loaded); }

}  // namespace vorn::simulator
