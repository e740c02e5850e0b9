// Presses a button of a top-level window as a user's click would (BM_CLICK), for scripts
// that drive a program under a display:
//   press_button CLASS CAPTION    exit 0 when the window of class CLASS had such a button
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        return 2;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        HWND window = FindWindowW(argv[1], nullptr);
        HWND button = window != nullptr ? FindWindowExW(window, nullptr, L"BUTTON", argv[2]) : nullptr;
        if (button != nullptr && IsWindowVisible(button) && IsWindowEnabled(button)) {
            PostMessageW(button, BM_CLICK, 0, 0);
            return 0;
        }
        Sleep(100);
    }
    return 1;
}
