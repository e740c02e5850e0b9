/* SPDX-License-Identifier: MIT */
/* A C host: includes the public header and calls every flat export. Exit code 0 when
 * each behaves as documented, otherwise the number of the first check that failed. */
#include <stdio.h>

#include "VornService.h"

static int Next(HWND window, UINT* message, WPARAM* wParam) {
    MSG msg;
    if (!PeekMessageW(&msg, window, VORN_WM_UPGRADE_EVENT, VORN_WM_UNSUPPORTED_TYPE, PM_REMOVE)) {
        return 0;
    }
    *message = msg.message;
    *wParam = msg.wParam;
    return 1;
}

int main(void) {
    UINT message = 0;
    WPARAM wParam = 0;
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    if (window == NULL) {
        return 1;
    }
    SetVornHwnd(window);
    if (!IsNoUpsell()) {
        return 2;
    }
    if (!NotifyUnsupportedType()) {
        return 3;
    }
    if (!NotifyUpgradeEvent(3) || NotifyUpgradeEvent(5) != true) {
        return 4;
    }
    if (!Next(window, &message, &wParam) || message != VORN_WM_UNSUPPORTED_TYPE || wParam != 0) {
        return 5;
    }
    if (!Next(window, &message, &wParam) || message != VORN_WM_UPGRADE_EVENT || wParam != 3) {
        return 6;
    }
    if (Next(window, &message, &wParam)) {
        return 7; /* the 5 after a first 3 is not posted */
    }
    puts("flat exports: all checks passed");
    return 0;
}
