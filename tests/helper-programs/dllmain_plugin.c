/* SPDX-License-Identifier: MIT */
/* A player's plug-in that breaks the DllMain rule: its initialization makes an offer query,
 * holding the loader lock, perhaps the process's first, while another thread makes its own.
 * It exports what the query answered. */
#include <windows.h>

#include "VornService.h"

static int32_t g_offer = -1;

__declspec(dllexport) int32_t __cdecl DllMainPlugin_Offer(void) { return g_offer; }

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    (void)module;
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        g_offer = VornService_HasOffer();
    }
    return TRUE;
}
