/* SPDX-License-Identifier: MIT */
/* offer.c - a host in plain C that shows the upgrade offer, buys it and follows its
 * installation to an end it can word, reaching VornService.dll only through LoadLibraryW
 * and GetProcAddress, as a host in any language does. `offer --try-again N` takes "Try
 * again" up to N times when an installation stops, as a user pressing it would.
 * It needs a 1.3 DLL: one without the 1.3 exports is named and refused. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "VornService.h"

#define QUIET_MS 2000u /* a library may still report after it returned: wait this long */

typedef int32_t(__cdecl* IntFn)(void);
typedef uint32_t(__cdecl* TextFn)(wchar_t*, uint32_t);
typedef Vorn_Result(__cdecl* ResultFn)(void);
typedef int32_t(__cdecl* PurchaseFn)(HWND, Vorn_Result*);
typedef int32_t(__cdecl* InstallationFn)(VornService_Installation*);

/* What an offer query found when there is no offer: no store, a store error or no offer. */
static void SayWhyNoOffer(Vorn_Result catalog) {
    if (catalog == VORN_SERVICE_E_NO_STORE) {
        printf("no store (Vorn.dll could not be loaded)\n");
    } else if (catalog != VORN_OK) {
        printf("the store answered with an error (code %ld)\n", (long)catalog);
    } else {
        printf("no upgrade offer\n");
    }
}

/* What a purchase that started no installation did. */
static void SayPurchase(int32_t outcome, Vorn_Result code) {
    switch (outcome) {
    case VORN_PURCHASE_DECLINED: printf("the store said no (code %ld)\n", (long)code); break;
    case VORN_PURCHASE_ALREADY_RUNNING: printf("a purchase is running already\n"); break;
    case VORN_PURCHASE_BAD_OWNER: printf("the owner is not a window of this thread\n"); break;
    case VORN_PURCHASE_NO_STORE: printf("no store (Vorn.dll could not be loaded)\n"); break;
    case VORN_PURCHASE_NO_OFFER: printf("no upgrade offer\n"); break;
    default: printf("unknown purchase outcome %ld\n", (long)outcome); break;
    }
}

/* Follows the installation until it is installed, or has stopped and stayed so past the
 * quiet period (or never started) with no "Try again" left. */
static void FollowInstallation(InstallationFn installation, IntFn installAgain, int tryAgain) {
    VornService_Installation now;
    memset(&now, 0, sizeof(now));
    now.size = sizeof(now);
    for (;;) {
        Sleep(500); /* a GUI host polls on a timer instead */
        installation(&now);
        if (now.state == VORN_INSTALL_INSTALLED) {
            printf("installed: result %ld, %d %%\n", (long)now.result, (int)now.percent);
            return;
        }
        if (now.state == VORN_INSTALL_RUNNING || now.state == VORN_INSTALL_FINISHING) {
            printf("installing: %d %%\n", (int)now.percent);
            continue;
        }
        if (now.state == VORN_INSTALL_STOPPED && now.msSinceLastEvent < QUIET_MS) {
            continue; /* a late record may still complete it */
        }
        if (now.state == VORN_INSTALL_NOT_STARTED) {
            printf("the installation could not be started\n");
        } else {
            printf("stopped at %d %% (result %ld)\n", (int)now.percent, (long)now.result);
        }
        if (tryAgain-- <= 0) {
            printf("the installation can be tried again\n");
            return;
        }
        printf("trying again\n");
        if (!installAgain()) {
            printf("it could not be tried again\n");
            return;
        }
    }
}

/* Shows the offer, buys it and follows its installation: 1 when the DLL lacks the 1.3
 * interface, else 0. */
static int OfferAndBuy(HMODULE dll, int tryAgain) {
    IntFn hasOffer = (IntFn)GetProcAddress(dll, "VornService_HasOffer");
    TextFn price = (TextFn)GetProcAddress(dll, "VornService_GetPrice");
    ResultFn catalog = (ResultFn)GetProcAddress(dll, "VornService_GetCatalogResult");
    PurchaseFn purchase = (PurchaseFn)GetProcAddress(dll, "VornService_Purchase");
    InstallationFn installation = (InstallationFn)GetProcAddress(dll, "VornService_GetInstallation");
    IntFn installAgain = (IntFn)GetProcAddress(dll, "VornService_InstallAgain");
    if (!hasOffer || !price || !catalog || !purchase || !installation || !installAgain) {
        printf("VornService.dll lacks the 1.3 interface\n");
        return 1;
    }
    if (!hasOffer()) {
        SayWhyNoOffer(catalog());
        return 0;
    }

    wchar_t text[64];
    const uint32_t length = price(NULL, 0); /* the size query */
    price(text, length < 64 ? length + 1 : 1);
    printf("offer at %ls\n", text);

    Vorn_Result code = VORN_OK;
    /* A real host passes its main window as the dialogs' owner. */
    const int32_t outcome = purchase(NULL, &code);
    if (outcome == VORN_PURCHASE_BOUGHT || outcome == VORN_PURCHASE_BOUGHT_NOT_INSTALLING) {
        printf("bought\n");
        FollowInstallation(installation, installAgain, tryAgain);
    } else {
        SayPurchase(outcome, code);
    }
    return 0;
}

int main(int argc, char** argv) {
    HMODULE dll;
    int result;
    if (argc != 1 && (argc != 3 || strcmp(argv[1], "--try-again") != 0)) {
        printf("usage: offer [--try-again N]\n");
        return 2;
    }
    dll = LoadLibraryW(L"VornService.dll");
    if (dll == NULL) {
        printf("VornService.dll does not load (error %lu)\n", GetLastError());
        return 1;
    }
    result = OfferAndBuy(dll, argc == 3 ? atoi(argv[2]) : 0);
    FreeLibrary(dll); /* what a host loads, it frees; the DLL itself stays until exit */
    return result;
}
