#include "process.h"

#include <utility>

#include "process_start.h"

namespace vorn::test {

ChildProcess::ChildProcess(const std::wstring& commandLine) {
    const vorn::win32::StandardHandles handles = vorn::win32::InheritedStandardHandles();
    vorn::win32::UniqueProcess child = vorn::win32::StartProcess(commandLine, &handles);
    process_ = std::move(child.process);  // the thread's handle is closed here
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
    return vorn::win32::WaitForExitCode(process.get(), timeoutMs);
}

int RunProcess(const std::wstring& commandLine, DWORD timeoutMs) {
    return ChildProcess(commandLine).Wait(timeoutMs);
}

}  // namespace vorn::test
