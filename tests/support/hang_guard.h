/* SPDX-License-Identifier: MIT */
/* How long a test waits for what only a hang keeps from coming: a child process's end, a
 * window, a state of a host under test. Far above anything a slow or a shared machine takes,
 * and below ctest's own time limit of a test (120 s), so that a hang is reported by the
 * test that saw it. A test asserts no duration of its own: a bound it meets is this one. For
 * C and C++ alike. */
#ifndef VORN_TEST_HANG_GUARD_H
#define VORN_TEST_HANG_GUARD_H

#define VORN_TEST_HANG_GUARD_MS 60000

#ifdef __cplusplus
#include <windows.h>

namespace vorn::test {

inline constexpr unsigned long kHangGuardMs = VORN_TEST_HANG_GUARD_MS;

// Polls `holds` every few milliseconds until it is true (true) or the hang guard has passed
// (false): the wait for a state that another thread or process brings about.
template <typename Holds>
bool WaitUntil(Holds holds) {
    const ULONGLONG deadline = GetTickCount64() + kHangGuardMs;
    while (!holds()) {
        if (GetTickCount64() > deadline) {
            return false;
        }
        Sleep(5);
    }
    return true;
}

}  // namespace vorn::test
#endif

#endif /* VORN_TEST_HANG_GUARD_H */
