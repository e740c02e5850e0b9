#include "process.h"

#include <vector>

namespace vorn::test {

std::wstring ExecutableFolder() {
    std::vector<wchar_t> path(MAX_PATH);
    DWORD length = 0;
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
           path.size()) {
        path.resize(path.size() * 2);
    }
    std::wstring folder(path.data(), length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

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
        CloseHandle(info.hThread);
        process_ = info.hProcess;
    }
}

ChildProcess::~ChildProcess() {
    if (process_ != nullptr) {
        Wait();
    }
}

int ChildProcess::Wait(DWORD timeoutMs) {
    if (process_ == nullptr) {
        return -1;
    }
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(process_, static_cast<UINT>(-1));
        WaitForSingleObject(process_, INFINITE);
    } else if (!GetExitCodeProcess(process_, &code)) {
        code = static_cast<DWORD>(-1);
    }
    CloseHandle(process_);
    process_ = nullptr;
    return static_cast<int>(code);
}

int RunProcess(const std::wstring& commandLine, DWORD timeoutMs) {
    return ChildProcess(commandLine).Wait(timeoutMs);
}

}  // namespace vorn::test
