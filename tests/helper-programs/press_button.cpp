// SPDX-License-Identifier: MIT
// Acts on a top-level window as a user would, for scripts that drive a program under a
// display:
//   press_button CLASS CAPTION      presses its button CAPTION ("&Buy": as the button names
//                                   it, with its mnemonic's &) as a click would (BM_CLICK)
//   press_button CLASS --close      closes it as its close box would (WM_CLOSE)
//   press_button CLASS --command N  chooses its menu item N as a click on it would
// Exit 0 when a window of class CLASS took it (waiting for the window and an enabled button
// up to the hang guard), 1 when none did, 2 for bad arguments.
#include <windows.h>

#include <cwchar>
#include <string>

#include "hang_guard.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 3 || argc > 4 || (argc == 4) != (std::wstring(argv[2]) == L"--command")) {
        return 2;
    }
    const std::wstring action = argv[2];
    HWND window = nullptr;
    HWND button = nullptr;
    const bool found = vorn::test::WaitUntil([&] {
        window = FindWindowW(argv[1], nullptr);
        if (window == nullptr || action == L"--close" || action == L"--command") {
            return window != nullptr;
        }
        button = FindWindowExW(window, nullptr, L"BUTTON", argv[2]);
        return button != nullptr && IsWindowVisible(button) && IsWindowEnabled(button);
    });
    if (!found) {
        return 1;
    }
    if (action == L"--close") {
        PostMessageW(window, WM_CLOSE, 0, 0);
    } else if (action == L"--command") {
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(std::wcstoul(argv[3], nullptr, 10), 0), 0);
    } else {
        PostMessageW(button, BM_CLICK, 0, 0);
    }
    return 0;
}
