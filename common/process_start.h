/* SPDX-License-Identifier: MIT */
// Starting a program, the one way the project's programs and tests start processes.
#pragma once

#include <windows.h>

#include <string>

#include "win32_owners.h"

namespace vorn::common {

// The standard handles a started process gets; each must be inheritable or null.
struct StandardHandles {
    HANDLE input = nullptr;
    HANDLE output = nullptr;
    HANDLE error = nullptr;
};

// This process's own standard handles, for a child that writes where its parent does.
StandardHandles InheritedStandardHandles();

// Starts `commandLine`, with CreateProcessW's `creationFlags`. With `handles`, the process
// gets those standard handles (and inherits the inheritable handles of this one); without,
// it inherits nothing and shares this process's console. The result holds no process when
// it could not start (GetLastError says why).
win32::UniqueProcess StartProcess(const std::wstring& commandLine,
                                  const StandardHandles* handles = nullptr,
                                  DWORD creationFlags = 0);

// Waits at most `timeoutMs` for `process` to end and returns its exit code; -1 when it
// had to be ended on time-out. With `answerSentMessages`, the windows of the calling
// thread answer messages sent to them meanwhile (posted ones stay queued), so that the
// process finds them responding.
int WaitForExitCode(HANDLE process, DWORD timeoutMs, bool answerSentMessages = false);

// Runs `commandLine` with its standard output into `output` (its errors go where this
// process's go) and waits at most `timeoutMs` for it. Returns its exit code, or -1 when it
// could not start or was ended on time-out; `answerSentMessages` as WaitForExitCode's.
int RunCapturingOutput(const std::wstring& commandLine, std::string& output, DWORD timeoutMs,
                       bool answerSentMessages = false);

}  // namespace vorn::common
