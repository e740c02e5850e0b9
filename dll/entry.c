/* SPDX-License-Identifier: MIT */
/* The DLL's entry point: seeds the stack guard, then hands over to mingw-w64's own DLL
 * start-up, which runs the static constructors and DllMain. Compiled without the stack
 * protector, since the guard changes under it. */
#include <windows.h>

#include "stack_guard.h"

BOOL WINAPI DllMainCRTStartup(HANDLE image, DWORD reason, LPVOID reserved);

BOOL WINAPI VornServiceEntry(HANDLE image, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        VornSeedStackGuard(image);
    }
    return DllMainCRTStartup(image, reason, reserved);
}
