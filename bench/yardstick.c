/* The least a DLL can cost its host: no C runtime at all. Its entry point creates (or
 * opens) and maps the same 4-byte block as VornService.dll, and unmaps it when freed; its
 * one export returns a relaxed atomic load, the least a call across a DLL boundary costs.
 * Linked with -nostdlib, against kernel32 alone. */
#include <windows.h>

#include "VornService.h"

static void* g_view;
static volatile LONG g_progress;

BOOL WINAPI YardstickEntry(HINSTANCE module, DWORD reason, LPVOID reserved) {
    (void)module;
    if (reason == DLL_PROCESS_ATTACH) {
        /* Kept open, as VornService.dll keeps it, so that the block outlives the load. */
        HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, 4,
                                            VORN_HWND_SLOT_NAME);
        g_view = mapping != NULL ? MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 4) : NULL;
    } else if (reason == DLL_PROCESS_DETACH && reserved == NULL && g_view != NULL) {
        UnmapViewOfFile(g_view);
    }
    return TRUE;
}

__declspec(dllexport) int32_t __cdecl Yardstick_Progress(void) {
    return __atomic_load_n(&g_progress, __ATOMIC_RELAXED);
}
