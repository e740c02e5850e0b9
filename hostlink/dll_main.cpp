// The DLL's entry point: what an unload by FreeLibrary gives back, which process exit
// leaves to the system.
#include <windows.h>

#include "shared_slot.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE /*module*/, DWORD reason, LPVOID reserved) {
    // A null `reserved` on detach means FreeLibrary; at process exit it is not null, and
    // other threads may still be running through the DLL.
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        vorn::hostlink::HwndSlot().Unmap();
    }
    return TRUE;
}
