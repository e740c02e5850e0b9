// SPDX-License-Identifier: MIT
// A host that stores a window handle in the shared slot and stays alive until told:
//   slot_holder HANDLE READY_EVENT QUIT_EVENT
// HANDLE is hexadecimal. Signals the named READY_EVENT once the handle is stored, then
// waits for the named QUIT_EVENT (at most a minute) and exits 0.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "VornService.h"
#include "hang_guard.h"
#include "win32_owners.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: slot_holder HANDLE READY_EVENT QUIT_EVENT\n");
        return 2;
    }
    const vorn::win32::UniqueHandle ready(OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[2]));
    const vorn::win32::UniqueHandle quit(OpenEventA(SYNCHRONIZE, FALSE, argv[3]));
    if (!ready || !quit) {
        std::fprintf(stderr, "slot_holder: the events do not exist\n");
        return 1;
    }
    const auto handle = static_cast<uintptr_t>(std::strtoul(argv[1], nullptr, 16));
    SetVornHwnd(reinterpret_cast<HWND>(handle));
    SetEvent(ready.get());
    return WaitForSingleObject(quit.get(), vorn::test::kHangGuardMs) == WAIT_OBJECT_0 ? 0 : 1;
}
