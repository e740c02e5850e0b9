/* SPDX-License-Identifier: MIT */
// Starting and waiting for helper processes in tests.
#pragma once

#include <windows.h>

#include <string>

#include "hang_guard.h"
#include "win32_owners.h"

namespace vorn::test {

// Starts `commandLine` with this process's standard handles and waits at most `timeoutMs`
// for it. Returns its exit code, or -1 when it could not start or was killed on time-out.
int RunProcess(const std::wstring& commandLine, DWORD timeoutMs = kHangGuardMs);

// A started process that is waited for, or killed, when it goes out of scope.
class ChildProcess {
public:
    explicit ChildProcess(const std::wstring& commandLine);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return static_cast<bool>(process_); }
    // The exit code, or -1 when it did not end within `timeoutMs` (it is then killed).
    int Wait(DWORD timeoutMs = kHangGuardMs);

private:
    vorn::win32::UniqueHandle process_;
};

}  // namespace vorn::test
