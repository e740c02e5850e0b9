// SPDX-License-Identifier: MIT
#include "process.h"

#include <utility>

#include "process_start.h"

namespace vorn::test {

ChildProcess::ChildProcess(const std::wstring& commandLine) {
    const vorn::common::StandardHandles handles = vorn::common::InheritedStandardHandles();
    vorn::win32::UniqueProcess child = vorn::common::StartProcess(commandLine, &handles);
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
    return vorn::common::WaitForExitCode(process.get(), timeoutMs);
}

int RunProcess(const std::wstring& commandLine, DWORD timeoutMs) {
    return ChildProcess(commandLine).Wait(timeoutMs);
}

}  // namespace vorn::test
