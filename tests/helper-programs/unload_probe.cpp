// SPDX-License-Identifier: MIT
// Loads VornTestModule.dll (and with it VornService.dll), uses the service through it and
// frees it again, as a host that unloads its plug-in would:
//   unload_probe destroy FILE           freed, the DLL stays; at exit the simulator writes
//                                       its call counts to FILE
//   unload_probe free-during-install    freed while an installation is still running
//   unload_probe exit-during-install    the process ends while an installation blocks
//   unload_probe free-during-purchase   VornService.dll loaded by name and freed by a
//                                       window procedure that the purchase dialog runs
// Exit code 0 on success; a message on stderr and a non-zero code otherwise.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "VornService.h"
#include "VornSimulator.h"
#include "catalog_builder.h"
#include "hang_guard.h"
#include "module.h"
#include "offer_selection.h"
#include "proc_address.h"
#include "win32_owners.h"

namespace {

using vorn::simulator::Catalog;
using vorn::simulator::TitledItem;

int Fail(const char* what) {
    std::fprintf(stderr, "unload_probe: %s\n", what);
    return 1;
}

bool ServiceLoaded() { return GetModuleHandleW(L"VornService.dll") != nullptr; }

// FreeLibrary never unloads VornService.dll: the service object lives on, and its
// destructor runs at process exit, where it must not uninitialize a library that nothing
// initialized. The parent reads that from the counts the simulator writes at exit.
int Destroy(HMODULE module, const char* countsFile) {
    auto instance = vorn::win32::ProcAddress<TestModule_InstanceFn>(module, "TestModule_Instance");
    VornService* service = instance != nullptr ? instance() : nullptr;
    if (service == nullptr) {
        return Fail("no service object through the module");
    }
    FreeLibrary(module);
    if (!ServiceLoaded()) {
        return Fail("FreeLibrary unloaded VornService.dll");
    }
    if (GetModuleHandleW(L"VornTestModule.dll") != nullptr) {
        return Fail("the test module is still loaded");
    }
    wchar_t path[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, countsFile, -1, path, MAX_PATH);
    VornSimulator_WriteCallCountsAtExit(path);
    return 0;
}

// Starts a purchase whose installation blocks until released, then calls back twice.
int StartBlockedInstall(HMODULE module) {
    static Catalog catalog({{vorn::service::kUpgradeCategory, {TitledItem(7, L"Quillo Pro 12")}}});
    static const Vorn_Progress half = {1, 2};
    static const Vorn_Progress whole = {2, 2};
    static const Vorn_Progress* const records[] = {&half, &whole};
    const VornSimulator_InstallScript script = {records, 2, VORN_SIMULATOR_ON_CALLER, true, 0, VORN_OK};
    VornSimulator_SetCatalog(catalog.root(), VORN_OK);
    VornSimulator_SetInstallScript(&script);

    auto buy = vorn::win32::ProcAddress<TestModule_BuyFn>(module, "TestModule_Buy");
    if (buy == nullptr || !buy()) {
        return Fail("the purchase did not go through");
    }
    if (!VornSimulator_WaitForCalls(VORN_SIMULATOR_INSTALL, 1, vorn::test::kHangGuardMs)) {
        return Fail("the worker never called Vorn_Install");
    }
    return 0;
}

int FreeDuringInstall(HMODULE module) {
    if (int failed = StartBlockedInstall(module)) {
        return failed;
    }
    FreeLibrary(module);
    if (!ServiceLoaded()) {
        return Fail("VornService.dll unloaded while its worker was inside Vorn_Install");
    }
    VornSimulator_ReleaseInstalls();
    if (!VornSimulator_WaitForInstallsDone(1, vorn::test::kHangGuardMs)) {
        return Fail("the installation did not finish");
    }
    if (VornSimulator_FalseCallbackCount() != 0) {
        return Fail("a progress callback returned false");
    }
    return ServiceLoaded() ? 0 : Fail("VornService.dll unloaded after its worker ended");
}

int ExitDuringInstall(HMODULE module) {
    // Returning from main ends the process with the worker still blocked inside
    // Vorn_Install; nothing may wait for it.
    return StartBlockedInstall(module);
}

// The host's only reference, freed by its own window procedure while the purchase dialog
// pumps the host's messages: Vorn_Buy then returns into VornService.dll, which must still
// be there.
HMODULE g_service = nullptr;
bool g_freed = false;

LRESULT CALLBACK FreeingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE && g_service != nullptr) {
        FreeLibrary(g_service);
        g_service = nullptr;
        g_freed = true;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int FreeDuringPurchase() {
    VornSimulator_SetInstallScript(nullptr);
    VornSimulator_SetBuyDelay(200);
    g_service = LoadLibraryW(L"VornService.dll");
    auto buy = vorn::win32::ProcAddress<decltype(&VornService_BuyUpgrade)>(
        g_service, "VornService_BuyUpgrade");
    auto state = vorn::win32::ProcAddress<decltype(&VornService_GetInstallState)>(
        g_service, "VornService_GetInstallState");
    if (buy == nullptr || state == nullptr) {
        return Fail("VornService.dll or its exports did not load");
    }
    const WNDCLASSW windowClass = {0, FreeingWindowProc, 0, 0, GetModuleHandleW(nullptr),
                                   nullptr, nullptr, nullptr, nullptr, L"VornProbeOwner"};
    RegisterClassW(&windowClass);
    const vorn::win32::UniqueWindow owner(CreateWindowExW(
        0, L"VornProbeOwner", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    PostMessageW(owner.get(), WM_CLOSE, 0, 0);  // handled inside the purchase
    const int32_t bought = buy(owner.get());
    if (!g_freed) {
        return Fail("the purchase dialog did not run the host's window procedure");
    }
    if (bought != 1 || !ServiceLoaded()) {
        return Fail("the purchase did not end normally after the host freed the DLL");
    }
    VornService_InstallState installs = {};
    installs.size = sizeof(installs);
    vorn::test::WaitUntil([&] { return state(&installs) != 1 || installs.ended != 0; });
    return installs.purchases == 1 && installs.ended == 1 ? 0 : Fail("the installation did not end");
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "free-during-purchase") == 0) {
        return FreeDuringPurchase();
    }
    HMODULE module = LoadLibraryW(L"VornTestModule.dll");
    if (module == nullptr) {
        return Fail("VornTestModule.dll did not load");
    }
    if (std::strcmp(mode, "destroy") == 0 && argc > 2) {
        return Destroy(module, argv[2]);
    }
    if (std::strcmp(mode, "free-during-install") == 0) {
        return FreeDuringInstall(module);
    }
    if (std::strcmp(mode, "exit-during-install") == 0) {
        return ExitDuringInstall(module);
    }
    return Fail("usage: unload_probe destroy FILE|free-during-install|exit-during-install|"
                "free-during-purchase");
}
