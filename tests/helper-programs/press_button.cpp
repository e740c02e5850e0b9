// SPDX-License-Identifier: MIT
// Presses a button of a top-level window as a user's click would (BM_CLICK), for scripts
// that drive a program under a display:
//   press_button CLASS CAPTION    exit 0 when the window of class CLASS had such a button
#include <windows.h>

#include <string>

#include "hang_guard.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        return 2;
    }
    HWND button = nullptr;
    const bool found = vorn::test::WaitUntil([&] {
        HWND window = FindWindowW(argv[1], nullptr);
        button = window != nullptr ? FindWindowExW(window, nullptr, L"BUTTON", argv[2]) : nullptr;
        return button != nullptr && IsWindowVisible(button) && IsWindowEnabled(button);
    });
    if (!found) {
        return 1;
    }
    PostMessageW(button, BM_CLICK, 0, 0);
    return 0;
}
