/* SPDX-License-Identifier: MIT */
/* A host of the MSVC ABI in plain C, built by clang for i686-pc-windows-msvc and linked by
 * lld-link with /SAFESEH against VornService.lib, as an MSVC host links: it calls every C
 * export through the import library. It compiles the shipped VornService.h as it is, with
 * mingw-w64's Windows headers in place of the SDK's, under -Wall -Wextra -pedantic. It
 * has no C runtime (there is none here for that target): its own entry point and its own
 * output. Runs against the simulator's sample offer and installation. Exit code 0 when
 * every check passed, after printing "every check passed"; otherwise 1, after naming each
 * failure. */
#include <windows.h>

#include "VornService.h"
#include "VornSimulator.h"
#include "hang_guard.h"

static int failures = 0;

static uint32_t Length(const char* text) {
    uint32_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return length;
}

static void Print(const char* text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, Length(text), &written, 0);
}

static void Check(int ok, const char* what) {
    if (!ok) {
        Print("FAILED: ");
        Print(what);
        Print("\n");
        ++failures;
    }
}

static int SameText(const wchar_t* a, const char* b) {
    uint32_t i = 0;
    for (; a[i] != 0 && b[i] != 0; ++i) {
        if (a[i] != (wchar_t)(unsigned char)b[i]) {
            return 0;
        }
    }
    return a[i] == 0 && b[i] == 0;
}

/* A text of the C interface, read as the header says: the size query, then the copy. */
static int TextIs(uint32_t (__cdecl* get)(wchar_t*, uint32_t), const char* expected) {
    wchar_t buffer[64];
    const uint32_t length = get(0, 0);
    return length == Length(expected) && length < 64 && get(buffer, length + 1) == length &&
           SameText(buffer, expected);
}

static void CheckOffer(void) {
    static const wchar_t edition[] = {'e', 'd', 'i', 't', 'i', 'o', 'n', 0};
    wchar_t path[300];
    Vorn_CategoryNode* root = 0;
    Check(VornService_GetVersion() == VORN_SERVICE_VERSION, "GetVersion is the header's version");
    Check(VornService_GetStoreLoadError() == 0, "GetStoreLoadError is 0");
    Check(VornService_GetStorePath(path, 300) > 8, "GetStorePath");
    Check(VornService_InitVorn() == 200, "InitVorn is 200");
    Check(VornService_GetVornPath(path, 300) > 20, "GetVornPath");
    Check(VornService_HasOffer() == 1, "HasOffer is 1");
    Check(TextIs(VornService_GetPrice, "$49.99"), "GetPrice");
    Check(TextIs(VornService_GetOriginalPrice, "$79.99"), "GetOriginalPrice");
    Check(VornService_IsDiscounted() == 1, "IsDiscounted is 1");
    Check(VornService_GetValue(edition) != 0 && SameText(VornService_GetValue(edition), "Gold"),
          "GetValue");
    Check(VornService_GetItems(&root) == 0 && root != 0, "GetItems");
}

static void CheckInstallation(void) {
    VornService_InstallState state = {sizeof(VornService_InstallState), 0, 0, 0, 0, 0};
    const uint32_t start = GetTickCount();
    VornService_SetDownloadProgress(-7);
    Check(VornService_GetDownloadProgress() == -7, "the progress is stored unclamped");
    Check(VornService_BuyUpgrade(0) == 1, "BuyUpgrade is 1");
    while (VornService_GetInstallState(&state) == 1 && state.ended < 1 &&
           GetTickCount() - start < VORN_TEST_HANG_GUARD_MS) {
        Sleep(5);
    }
    Check(state.purchases == 1 && state.ended == 1 && state.lastResult == 0, "the installation ended");
    Check(VornService_GetDownloadProgress() == 100, "at 100 %");
    /* Through VornSimulator.lib, the MSVC-format import library of the simulator's control. */
    Check(VornSimulator_CallCount(VORN_SIMULATOR_BUY) == 1, "the simulator counted one purchase");
}

/* The host link. Other hosts of the session may have stored a window, live or not, so what
 * posting returns is theirs to say; what this process counts is its own. */
static void CheckFlatExports(void) {
    Check(IsNoUpsell() == 1, "IsNoUpsell is true");
    SetVornHwnd(0); /* refused: the slot keeps what it holds */
    NotifyUnsupportedType();
    Check(NotifyUpgradeEvent(5) == 0, "NotifyUpgradeEvent: no event 3 yet");
    Check(VornService_ClearHwnd(0) == 0, "ClearHwnd refuses 0");
}

void __cdecl HostStart(void) {
    CheckOffer();
    CheckInstallation();
    CheckFlatExports();
    if (failures == 0) {
        Print("MSVC-ABI host: every check passed\n");
    }
    ExitProcess(failures == 0 ? 0 : 1);
}
