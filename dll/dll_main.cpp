// SPDX-License-Identifier: MIT
// The DLL's entry point.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE /*module*/, DWORD reason, LPVOID /*reserved*/) {
    // Pinned while it loads: FreeLibrary then never unmaps the DLL. What it keeps for the
    // life of the process (the slot's one handle and view, the drop rule's count, the
    // selection cache, the installation state) then really lives that long, however often
    // a host loads and frees it, and no call still on a thread's stack (a purchase dialog
    // that pumps the host's messages, an installation's callback) can lose its code. The
    // pin cannot fail for a module that is being loaded; if it did, the DLL would unload
    // as any other does.
    if (reason == DLL_PROCESS_ATTACH) {
        HMODULE self = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                           reinterpret_cast<LPCWSTR>(&DllMain), &self);
    }
    return TRUE;
}
