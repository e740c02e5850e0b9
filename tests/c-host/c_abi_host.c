/* SPDX-License-Identifier: MIT */
/* A host in plain C99 that reaches every export of the DLL only through LoadLibraryW and
 * GetProcAddress, as a C#, Delphi or Python host does. Built with GCC and with clang, so
 * that nothing depends on GCC's C++ ABI. Runs against the simulator's sample catalog
 * (its offer is sample_offer.h's) and its sample installation.
 * Exit 0 when every check passed; otherwise 1, after naming each failed check. */
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "VornService.h"
#include "hang_guard.h"
#include "sample_offer.h"

typedef Vorn_Result(__cdecl* ResultFn)(void);
typedef uint32_t(__cdecl* TextFn)(wchar_t*, uint32_t);
typedef int32_t(__cdecl* IntFn)(void);
typedef void(__cdecl* SetIntFn)(int32_t);
typedef Vorn_Result(__cdecl* ItemsFn)(Vorn_CategoryNode**);
typedef const wchar_t*(__cdecl* ValueFn)(const wchar_t*);
typedef int32_t(__cdecl* BuyFn)(HWND);
typedef int32_t(__cdecl* StateFn)(VornService_InstallState*);
typedef bool(__cdecl* BoolFn)(void);
typedef int32_t(__cdecl* PurchaseFn)(HWND, Vorn_Result*);
typedef int32_t(__cdecl* InstallationFn)(VornService_Installation*);
/* Any function: GCC lets it be cast to and from every function pointer type. */
typedef void (*AnyFn)(void);

static int failures = 0;

static void Check(int ok, const char* what) {
    if (!ok) {
        printf("FAILED: %s\n", what);
        ++failures;
    }
}

static AnyFn Export(HMODULE dll, const char* name) {
    AnyFn proc = (AnyFn)GetProcAddress(dll, name);
    if (proc == NULL) {
        printf("FAILED: no export %s\n", name);
        ++failures;
    }
    return proc;
}

/* The text convention, on a text of `expected` length: the size query, a buffer one
 * short, an exact fit, and a capacity of 1. */
static void CheckText(TextFn get, const wchar_t* expected, const char* what) {
    const uint32_t length = (uint32_t)wcslen(expected);
    wchar_t buffer[300];
    printf("checking %s\n", what);
    Check(get(NULL, 0) == length, "a null buffer is a size query");
    buffer[0] = L'x';
    Check(get(buffer, 0) == length && buffer[0] == L'x', "capacity 0 writes nothing");
    if (length > 0) {
        wmemset(buffer, L'x', 300);
        Check(get(buffer, length) == length && buffer[0] == 0, "one short gives an empty text");
        wmemset(buffer, L'x', 300);
        Check(get(buffer, 1) == length && buffer[0] == 0, "capacity 1 gives an empty text");
    }
    wmemset(buffer, L'x', 300);
    Check(get(buffer, length + 1) == length && wcscmp(buffer, expected) == 0, "an exact fit");
    Check(buffer[length + 1] == L'x', "nothing past the NUL is written");
}

static void CheckOffer(HMODULE dll) {
    ValueFn value = (ValueFn)Export(dll, "VornService_GetValue");
    ItemsFn items = (ItemsFn)Export(dll, "VornService_GetItems");
    Vorn_CategoryNode* root = NULL;
    wchar_t path[300];
    const uint32_t pathLength = ((TextFn)Export(dll, "VornService_GetVornPath"))(path, 300);
    const wchar_t* suffix = L"\\Halvik\\Quillo12\\Vorn";

    Check(((ResultFn)Export(dll, "VornService_InitVorn"))() == 200, "InitVorn is 200");
    Check(pathLength > wcslen(suffix) && wcscmp(path + pathLength - wcslen(suffix), suffix) == 0,
          "GetVornPath ends in the product folder");
    CheckText((TextFn)Export(dll, "VornService_GetVornPath"), path, "GetVornPath");
    Check(((IntFn)Export(dll, "VornService_HasOffer"))() == 1, "HasOffer is 1");
    CheckText((TextFn)Export(dll, "VornService_GetPrice"), VORN_SAMPLE_PRICE, "GetPrice");
    CheckText((TextFn)Export(dll, "VornService_GetOriginalPrice"), VORN_SAMPLE_ORIGINAL_PRICE,
              "GetOriginalPrice");
    Check(((IntFn)Export(dll, "VornService_IsDiscounted"))() == 1, "IsDiscounted is 1");
    Check(value(L"edition") != NULL && wcscmp(value(L"edition"), VORN_SAMPLE_EDITION) == 0, "edition is Gold");
    Check(value(L"no such key") == NULL && value(NULL) == NULL, "no value for other keys");
    Check(items(&root) == VORN_OK && root != NULL && root->categoryCount > 0, "GetItems");
}

static void CheckInstallation(HMODULE dll) {
    IntFn progress = (IntFn)Export(dll, "VornService_GetDownloadProgress");
    SetIntFn setProgress = (SetIntFn)Export(dll, "VornService_SetDownloadProgress");
    StateFn state = (StateFn)Export(dll, "VornService_GetInstallState");
    VornService_InstallState installs;
    const DWORD start = GetTickCount();

    memset(&installs, 0, sizeof(installs));
    installs.size = sizeof(installs) - 1;
    Check(state(NULL) == 0 && state(&installs) == 0 && installs.purchases == 0,
          "GetInstallState refuses a null or short structure");
    installs.size = sizeof(installs);
    Check(state(&installs) == 1 && installs.purchases == 0 && installs.lastResult == 0,
          "nothing bought yet");
    setProgress(-7);
    Check(progress() == -7, "the progress is stored unclamped");

    Check(((BuyFn)Export(dll, "VornService_BuyUpgrade"))(NULL) == 1, "BuyUpgrade is 1");
    while (state(&installs) == 1 && installs.ended < 1 &&
           GetTickCount() - start < VORN_TEST_HANG_GUARD_MS) {
        Sleep(5);
    }
    Check(installs.purchases == 1 && installs.ended == 1 && installs.running == 0 &&
              installs.notStarted == 0,
          "the installation ended");
    Check(installs.lastResult == VORN_OK, "with the library's result");
    Check(progress() == 100, "at 100 %");
}

/* The 1.3 calls: a purchase with its outcome, the installation's state, the retry, the
 * catalog's result and a null root refused. */
static void CheckOutcomes(HMODULE dll) {
    PurchaseFn purchase = (PurchaseFn)Export(dll, "VornService_Purchase");
    InstallationFn installation = (InstallationFn)Export(dll, "VornService_GetInstallation");
    VornService_Installation latest;
    Vorn_Result storeResult = 0x5EED;
    const DWORD start = GetTickCount();

    Check(purchase((HWND)(uintptr_t)0x7FF0, &storeResult) == VORN_PURCHASE_BAD_OWNER &&
              storeResult == 0x5EED,
          "Purchase refuses an owner that is no window");
    Check(purchase(NULL, &storeResult) == VORN_PURCHASE_BOUGHT && storeResult == VORN_OK,
          "Purchase buys");
    memset(&latest, 0, sizeof(latest));
    latest.size = sizeof(latest);
    while (installation(&latest) == 1 && latest.state != VORN_INSTALL_INSTALLED &&
           GetTickCount() - start < VORN_TEST_HANG_GUARD_MS) {
        Sleep(5);
    }
    Check(latest.state == VORN_INSTALL_INSTALLED && latest.percent >= 100 && latest.attempts == 1,
          "its installation is installed, at 100 %");
    Check(((IntFn)Export(dll, "VornService_InstallAgain"))() == 0, "nothing to install again");
    Check(((ResultFn)Export(dll, "VornService_GetCatalogResult"))() == VORN_OK,
          "the catalog came without an error");
    Check(((ItemsFn)Export(dll, "VornService_GetItems"))(NULL) == VORN_SERVICE_E_POINTER,
          "GetItems refuses a null root");
}

/* Calls `function`, a __cdecl function of no arguments, with a pattern in EAX, and returns
 * all of EAX after it: what a host that declared a bool export 32-bit reads. */
static uint32_t WholeEaxOf(void (*function)(void)) {
    uint32_t eax;
    __asm__ __volatile__("movl $0xA5A5A5A5, %%eax\n\t"
                         "call *%1"
                         : "=a"(eax)
                         : "b"(function)
                         : "ecx", "edx", "memory", "cc");
    return eax;
}

static void CheckFlatExports(HMODULE dll) {
    BoolFn noUpsell = (BoolFn)Export(dll, "IsNoUpsell");
    Check(noUpsell() == true, "IsNoUpsell is true");
    Check(WholeEaxOf((void (*)(void))noUpsell) == 1, "IsNoUpsell sets all of EAX to 1");
    Check(Export(dll, "SetVornHwnd") != NULL && Export(dll, "NotifyUpgradeEvent") != NULL &&
              Export(dll, "NotifyUnsupportedType") != NULL,
          "the host link is exported");
}

int main(void) {
    HMODULE dll = LoadLibraryW(L"VornService.dll");
    if (dll == NULL) {
        printf("FAILED: VornService.dll does not load (error %lu)\n", GetLastError());
        return 1;
    }
    CheckOffer(dll);
    CheckInstallation(dll);
    CheckOutcomes(dll);
    CheckFlatExports(dll);
    if (failures > 0) {
        return 1;
    }
    puts("C host: every check passed");
    return 0;
}
