/* SPDX-License-Identifier: MIT */
/* The stack protector's guard and its failure, the DLL's own. GCC's libssp would draw the
 * guard from CryptAcquireContextA and CryptGenRandom at every load, through advapi32;
 * instead the guard is seeded at load the way a /GS cookie is, from values that differ
 * from process to process and load to load. Compiled without the protector: the seeding
 * runs before any protected function, and no protected frame may see the guard change. */
#include <windows.h>

#include "stack_guard.h"

#ifndef PF_FASTFAIL_AVAILABLE
#define PF_FASTFAIL_AVAILABLE 23
#endif
#define VORN_FAST_FAIL_STACK_COOKIE_CHECK_FAILURE 2
#define VORN_STATUS_STACK_BUFFER_OVERRUN 0xC0000409u

/* The guard until it is seeded; GCC's protected prologues and epilogues read it. */
void* __stack_chk_guard = (void*)(uintptr_t)0xBB40E64Eu;

/* A protected frame found its canary changed: the stack is not to be trusted, so the
 * process ends at once, without unwinding or running anything more of its own. */
__declspec(noreturn) void __stack_chk_fail(void) {
    if (IsProcessorFeaturePresent(PF_FASTFAIL_AVAILABLE)) {
        __asm__ volatile("int $0x29" : : "c"(VORN_FAST_FAIL_STACK_COOKIE_CHECK_FAILURE));
    }
    TerminateProcess(GetCurrentProcess(), VORN_STATUS_STACK_BUFFER_OVERRUN);
    for (;;) {
    }
}

void VornSeedStackGuard(const void* image) {
    FILETIME now;
    LARGE_INTEGER counter;
    GetSystemTimeAsFileTime(&now);
    QueryPerformanceCounter(&counter);
    uintptr_t guard = now.dwLowDateTime ^ now.dwHighDateTime;
    guard ^= GetCurrentProcessId() ^ (GetCurrentThreadId() << 8) ^ GetTickCount();
    guard ^= counter.LowPart ^ (uintptr_t)counter.HighPart;
    guard ^= (uintptr_t)image ^ (uintptr_t)&guard;
    if (guard == 0 || guard == 0xBB40E64Eu) {
        guard = 0xBB40E64Fu;
    }
    __stack_chk_guard = (void*)guard;
}
