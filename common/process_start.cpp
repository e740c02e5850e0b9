// SPDX-License-Identifier: MIT
#include "process_start.h"

namespace vorn::common {

StandardHandles InheritedStandardHandles() {
    return {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
            GetStdHandle(STD_ERROR_HANDLE)};
}

win32::UniqueProcess StartProcess(const std::wstring& commandLine, const StandardHandles* handles,
                                  DWORD creationFlags) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    if (handles != nullptr) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = handles->input;
        startup.hStdOutput = handles->output;
        startup.hStdError = handles->error;
    }
    PROCESS_INFORMATION info = {};
    std::wstring mutableLine = commandLine;  // CreateProcessW may write into it
    if (!CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, handles != nullptr,
                        creationFlags, nullptr, nullptr, &startup, &info)) {
        return win32::UniqueProcess();
    }
    return win32::UniqueProcess(info);
}

namespace {

struct Reader {
    HANDLE pipe;
    std::string* output;
};

DWORD WINAPI ReadAll(void* parameter) {
    const auto* reader = static_cast<Reader*>(parameter);
    char buffer[4096];
    DWORD got = 0;
    // Once the last write end is closed and the pipe is empty, ReadFile fails, which ends the
    // loop.
    while (ReadFile(reader->pipe, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
        reader->output->append(buffer, got);
    }
    return 0;
}

// Waits for `process`, answering the messages sent to this thread's windows meanwhile.
DWORD WaitAnsweringSentMessages(HANDLE process, DWORD timeoutMs) {
    // A fixed end time, so that answering messages does not extend the wait: with 1000 ms and a
    // message at 300 ms, the next round waits 700.
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        const DWORD left = now < end ? static_cast<DWORD>(end - now) : 0;
        const DWORD woke = MsgWaitForMultipleObjects(1, &process, FALSE, left, QS_SENDMESSAGE);
        // With one handle, WAIT_OBJECT_0 + 1 means that a sent message is waiting. Process end,
        // time-out and failure all go back to the caller.
        if (woke != WAIT_OBJECT_0 + 1) {
            return woke;
        }
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

}  // namespace

int WaitForExitCode(HANDLE process, DWORD timeoutMs, bool answerSentMessages) {
    const DWORD waited = answerSentMessages ? WaitAnsweringSentMessages(process, timeoutMs)
                                            : WaitForSingleObject(process, timeoutMs);
    DWORD code = static_cast<DWORD>(-1);
    if (waited != WAIT_OBJECT_0) {
        // Termination is only requested here, hence the second wait; `code` keeps its -1. A failed
        // wait ends the process too.
        TerminateProcess(process, static_cast<UINT>(-1));
        WaitForSingleObject(process, INFINITE);
    } else if (!GetExitCodeProcess(process, &code)) {
        code = static_cast<DWORD>(-1);
    }
    return static_cast<int>(code);
}

int RunCapturingOutput(const std::wstring& commandLine, std::string& output, DWORD timeoutMs,
                       bool answerSentMessages) {
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        return -1;
    }
    const win32::UniqueHandle read(readEnd);
    win32::UniqueHandle write(writeEnd);
    SetHandleInformation(read.get(), HANDLE_FLAG_INHERIT, 0);
    const StandardHandles handles = {nullptr, write.get(), GetStdHandle(STD_ERROR_HANDLE)};
    const win32::UniqueProcess child = StartProcess(commandLine, &handles);
    write.reset();  // the child's copy is the only writer left: reading ends with it
    if (!child.process) {
        return -1;
    }
    // Read on a thread of its own, so that a child that never ends is still timed out.
    Reader reader = {read.get(), &output};
    const win32::UniqueHandle thread(CreateThread(nullptr, 0, ReadAll, &reader, 0, nullptr));
    const int code = WaitForExitCode(child.process.get(), timeoutMs, answerSentMessages);
    WaitForSingleObject(thread.get(), INFINITE);
    return code;
}

}  // namespace vorn::common
