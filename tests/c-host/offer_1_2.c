/* SPDX-License-Identifier: MIT */
/* offer_1_2.c - the C example host as 1.2 shipped it, kept unchanged: a 1.2 host runs
 * against this DLL as it ran against 1.2. It shows the upgrade offer, buys it and waits for
 * its installation to end, through LoadLibraryW and GetProcAddress. */
#include <stdio.h>
#include <windows.h>

#include "VornService.h"

typedef int32_t(__cdecl* IntFn)(void);
typedef uint32_t(__cdecl* TextFn)(wchar_t*, uint32_t);
typedef int32_t(__cdecl* BuyFn)(HWND);
typedef int32_t(__cdecl* StateFn)(VornService_InstallState*);

/* Shows the offer, buys it and follows its installation: 1 when the DLL lacks the C
 * interface, else 0. */
static int OfferAndBuy(HMODULE dll) {
    IntFn hasOffer = (IntFn)GetProcAddress(dll, "VornService_HasOffer");
    TextFn price = (TextFn)GetProcAddress(dll, "VornService_GetPrice");
    BuyFn buy = (BuyFn)GetProcAddress(dll, "VornService_BuyUpgrade");
    IntFn progress = (IntFn)GetProcAddress(dll, "VornService_GetDownloadProgress");
    StateFn installState = (StateFn)GetProcAddress(dll, "VornService_GetInstallState");
    if (!hasOffer || !price || !buy || !progress || !installState) {
        printf("VornService.dll lacks the C interface\n");
        return 1;
    }
    if (!hasOffer()) {
        printf("no upgrade offer\n");
        return 0;
    }

    wchar_t text[64];
    const uint32_t length = price(NULL, 0); /* the size query */
    price(text, length < 64 ? length + 1 : 1);
    printf("offer at %ls\n", text);

    if (!buy(NULL)) { /* a real host passes its main window as the dialogs' owner */
        printf("the purchase did not go through\n");
        return 0;
    }
    VornService_InstallState state = {sizeof(state), 0, 0, 0, 0, 0};
    while (installState(&state) && state.ended + state.notStarted < state.purchases) {
        printf("installing: %d %%\n", (int)progress());
        Sleep(500); /* a GUI host polls on a timer instead */
    }
    if (state.notStarted > 0) {
        printf("the installation could not be started\n");
    } else {
        printf("installation ended: result %ld, %d %%\n", (long)state.lastResult, (int)progress());
    }
    return 0;
}

int main(void) {
    HMODULE dll = LoadLibraryW(L"VornService.dll");
    int result;
    if (dll == NULL) {
        printf("VornService.dll does not load (error %lu)\n", GetLastError());
        return 1;
    }
    result = OfferAndBuy(dll);
    FreeLibrary(dll); /* what a host loads, it frees; the DLL itself stays until exit */
    return result;
}
