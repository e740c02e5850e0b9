/* SPDX-License-Identifier: MIT */
/* The least a DLL can cost its host: no C runtime at all. Its entry point creates (or
 * opens) and maps the same 4-byte block as VornService.dll; it imports kernel32 and
 * user32, as VornService.dll does besides its C runtime and Vorn.dll. Its exports are the
 * least that a call across a DLL boundary costs: a relaxed atomic load, a text copied by
 * the C interface's convention, and a posted message. Linked with -nostdlib. */
#include <windows.h>

#include "VornService.h"

static volatile LONG g_progress;

/* The block's view, kept for the process as VornService.dll keeps its own. */
static void* g_slotView;

/* The text the host gives it, known only at run time, as a price in catalog memory is. */
static const wchar_t* volatile g_text = L"";

__declspec(dllexport) void __cdecl Yardstick_SetText(const wchar_t* text) { g_text = text; }

BOOL WINAPI YardstickEntry(HINSTANCE module, DWORD reason, LPVOID reserved) {
    (void)module;
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, 4,
                                            VORN_HWND_SLOT_NAME);
        if (mapping != NULL) {
            g_slotView = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 4);
        }
    }
    return TRUE;
}

__declspec(dllexport) int32_t __cdecl Yardstick_Progress(void) {
    return __atomic_load_n(&g_progress, __ATOMIC_RELAXED);
}

/* The text convention of VornService_GetPrice, done as wcslen and memcpy would, over the
 * text that Yardstick_SetText gave. */
__declspec(dllexport) uint32_t __cdecl Yardstick_Text(wchar_t* buffer, uint32_t capacity) {
    const wchar_t* text = g_text;
    uint32_t length = 0;
    while (text[length] != L'\0') {
        ++length;
    }
    if (buffer != NULL && capacity > length) {
        for (uint32_t i = 0; i <= length; ++i) {
            buffer[i] = text[i];
        }
    } else if (buffer != NULL && capacity > 0) {
        buffer[0] = L'\0';
    }
    return length;
}

/* What NotifyUpgradeEvent does at the least: one post. */
__declspec(dllexport) BOOL __cdecl Yardstick_Post(HWND window, WPARAM code) {
    return PostMessageW(window, VORN_WM_UPGRADE_EVENT, code, 0);
}
