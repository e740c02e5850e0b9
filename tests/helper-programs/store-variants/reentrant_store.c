/* SPDX-License-Identifier: MIT */
/* A Vorn.dll whose initialization calls back into VornService.dll, as a library that looks
 * at its host while it loads might: that call comes while VornService.dll binds this very
 * library, on the same thread, and must get an answer at once. It has every entry point
 * and no catalog, and exports what the call answered. */
#include <windows.h>

#include "stub_entry_points.h"

static uint32_t g_answer = UINT32_MAX;

STORE_EXPORT uint32_t __cdecl VornTest_ReentrantAnswer(void) { return g_answer; }

STORE_STUB_ENTRY_POINTS(1)

STORE_EXPORT int32_t __cdecl Vorn_Install(uint32_t item, const wchar_t* kind, uint32_t r1,
                                          uint32_t r2, uint32_t r3, void* callback, void* scratch) {
    (void)item;
    (void)kind;
    (void)r1;
    (void)r2;
    (void)r3;
    (void)callback;
    (void)scratch;
    return 0;
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    typedef uint32_t(__cdecl * LoadErrorFn)(void);
    (void)module;
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        HMODULE service = GetModuleHandleW(L"VornService.dll");
        LoadErrorFn loadError =
            service != NULL ? (LoadErrorFn)(void (*)(void))GetProcAddress(service, "VornService_GetStoreLoadError") : NULL;
        g_answer = loadError != NULL ? loadError() : UINT32_MAX - 1;
    }
    return TRUE;
}
