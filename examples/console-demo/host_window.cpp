// SPDX-License-Identifier: MIT
#include "host_window.h"

#include <cstdio>
#include <string>

#include "VornService.h"
#include "console_text.h"

namespace vorn::demo {

HWND CreateHostWindow(const wchar_t* className, WNDPROC procedure, DWORD style, int width,
                      int height, void* host) {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
    HWND window = CreateWindowExW(0, className, L"Quillo - upgrade offer", style, CW_USEDEFAULT,
                                  CW_USEDEFAULT, width, height, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), host);
    if (window == nullptr) {
        std::fprintf(stderr, "vorn-demo: cannot create the host window (error %lu)\n",
                     GetLastError());
        return nullptr;
    }
    ChangeWindowMessageFilterEx(window, VORN_WM_UPGRADE_EVENT, MSGFLT_ALLOW, nullptr);
    ChangeWindowMessageFilterEx(window, VORN_WM_UNSUPPORTED_TYPE, MSGFLT_ALLOW, nullptr);
    return window;
}

void StoreHostWindow(HWND window) {
    SetVornHwnd(window);
    char handle[16];
    std::snprintf(handle, sizeof(handle), "0x%08X",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(window)));
    PrintLine(std::string("host window: ") + handle + ", stored with SetVornHwnd");
}

}  // namespace vorn::demo
