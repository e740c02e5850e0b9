#include "process.h"

#include <utility>

namespace vorn::test {

ChildProcess::ChildProcess(const std::wstring& commandLine) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info = {};
    std::wstring mutableLine = commandLine;
    if (CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &info)) {
        vorn::win32::UniqueProcess started(info);
        process_ = std::move(started.process);  // the thread's handle is closed here
    }
}

ChildProcess::~ChildProcess() {
    if (process_) {
        Wait();
    }
}

int ChildProcess::Wait(DWORD timeoutMs) {
    if (!process_) {
        return -1;
    }
    const vorn::win32::UniqueHandle process = std::move(process_);
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.get(), timeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(process.get(), static_cast<UINT>(-1));
        WaitForSingleObject(process.get(), INFINITE);
    } else if (!GetExitCodeProcess(process.get(), &code)) {
        code = static_cast<DWORD>(-1);
    }
    return static_cast<int>(code);
}

int RunProcess(const std::wstring& commandLine, DWORD timeoutMs) {
    return ChildProcess(commandLine).Wait(timeoutMs);
}

}  // namespace vorn::test
