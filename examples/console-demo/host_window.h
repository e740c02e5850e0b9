/* SPDX-License-Identifier: MIT */
// What both of vorn-demo's hosts do with their top-level window.
#pragma once

#include <windows.h>

namespace vorn::demo {

// Registers `className` with `procedure` and creates the host's top-level window titled as
// the sample player's, with `host` as its creation parameter. The two notifications are let
// through the filter that would drop them from a notifier that runs without elevation while
// the host runs elevated. Null when it cannot be created (GetLastError says why).
HWND CreateHostWindow(const wchar_t* className, WNDPROC procedure, DWORD style, int width,
                      int height, void* host);

// Stores `window` with SetVornHwnd and says so on the console.
void StoreHostWindow(HWND window);

}  // namespace vorn::demo
