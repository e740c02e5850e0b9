/* SPDX-License-Identifier: MIT */
/* A player linked with VornService.dll's import library, as the integration guide recommends, run in a
 * folder that holds one situation of the store library. It prints what a host sees, one
 * "key=value" line each:
 *   store_probe [PATH]   PATH: a Vorn.dll that the host loads itself before any call
 * Exit code 0 when it ran to the end; a process that the loader stopped never prints. */
#include <stdio.h>

#include "VornService.h"

static void PrintText(const char* key, const wchar_t* text) {
    char utf8[1024] = "";
    if (text != NULL) {
        WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof(utf8), NULL, NULL);
    }
    printf("%s=%s\n", key, text != NULL ? utf8 : "(null)");
}

/* A message-only window of the probe's, stored in the slot while it is notified. */
static int NotificationArrives(void) {
    MSG msg;
    int arrived = 0;
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    if (window == NULL) {
        return 0;
    }
    SetVornHwnd(window);
    NotifyUnsupportedType();
    arrived = PeekMessageW(&msg, window, VORN_WM_UNSUPPORTED_TYPE, VORN_WM_UNSUPPORTED_TYPE,
                           PM_REMOVE);
    VornService_ClearHwnd(window);
    DestroyWindow(window);
    return arrived;
}

int main(int argc, char** argv) {
    wchar_t path[1024];
    Vorn_CategoryNode* root = (Vorn_CategoryNode*)(uintptr_t)0x5EED;
    Vorn_Result items;
    Vorn_Result bought = 0x5EED;
    int32_t outcome;
    if (argc > 1) {
        MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, path, 1024);
        printf("host-loaded=%d\n", LoadLibraryW(path) != NULL);
    }
    printf("offer=%d\n", (int)VornService_HasOffer());
    printf("error=%u\n", (unsigned)VornService_GetStoreLoadError());
    path[0] = L'\0';
    VornService_GetStorePath(path, 1024);
    PrintText("path", path);
    printf("price=%u\n", (unsigned)VornService_GetPrice(NULL, 0));
    PrintText("title", VornService_GetValue(L"title"));
    printf("discounted=%d\n", (int)VornService_IsDiscounted());
    printf("catalog=0x%08X\n", (unsigned)VornService_GetCatalogResult());
    items = VornService_GetItems(&root);
    printf("items=0x%08X %s\n", (unsigned)items,
           root == (Vorn_CategoryNode*)(uintptr_t)0x5EED ? "untouched" : "set");
    printf("buy=%d\n", (int)VornService_BuyUpgrade(NULL));
    outcome = VornService_Purchase(NULL, &bought);
    printf("purchase=%d %s\n", (int)outcome, bought == 0x5EED ? "untouched" : "set");
    printf("loaded=%d\n", GetModuleHandleW(L"Vorn.dll") != NULL);
    printf("init=%d noupsell=%d\n", (int)VornService_InitVorn(), (int)IsNoUpsell());
    {
        /* What a Vorn.dll of the tests got when its initialization called back. */
        typedef uint32_t(__cdecl * AnswerFn)(void);
        HMODULE store = GetModuleHandleW(L"Vorn.dll");
        AnswerFn answer =
            store != NULL ? (AnswerFn)(void (*)(void))GetProcAddress(store, "VornTest_ReentrantAnswer") : NULL;
        if (answer != NULL) {
            printf("reentrant=%u\n", (unsigned)answer());
        }
    }
    printf("notified=%d\n", NotificationArrives());
    return 0;
}
