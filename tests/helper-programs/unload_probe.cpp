// Loads VornTestModule.dll (and with it VornService.dll), uses the service through it and
// frees it again, as a host that unloads its plug-in would:
//   unload_probe destroy                the service object is destroyed cleanly
//   unload_probe free-during-install    freed while an installation is still running
//   unload_probe exit-during-install    the process ends while an installation blocks
// Exit code 0 on success; a message on stderr and a non-zero code otherwise.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "VornStandin.h"
#include "catalog_builder.h"
#include "module.h"
#include "proc_address.h"

namespace {

using vorn::standin::Catalog;
using vorn::standin::TitledItem;

int Fail(const char* what) {
    std::fprintf(stderr, "unload_probe: %s\n", what);
    return 1;
}

bool ServiceLoaded() { return GetModuleHandleW(L"VornService.dll") != nullptr; }

bool WaitForUnload(DWORD timeoutMs) {
    for (DWORD waited = 0; ServiceLoaded(); waited += 10) {
        if (waited >= timeoutMs) {
            return false;
        }
        Sleep(10);
    }
    return true;
}

int Destroy(HMODULE module) {
    auto instance = vorn::win32::ProcAddress<TestModule_InstanceFn>(module, "TestModule_Instance");
    if (instance == nullptr || instance() == nullptr) {
        return Fail("no service object through the module");
    }
    FreeLibrary(module);
    if (ServiceLoaded()) {
        return Fail("VornService.dll is still loaded");
    }
    if (VornStandin_CallCount(VORN_STANDIN_UNINITIALIZE) != 0) {
        return Fail("unload called Vorn_Uninitialize, though nothing initialized the library");
    }
    return 0;
}

// Starts a purchase whose installation blocks until released, then calls back twice.
int StartBlockedInstall(HMODULE module) {
    static Catalog catalog({{L"VersionUpgrade", {TitledItem(7, L"Quillo Pro 12")}}});
    static const Vorn_Progress half = {1, 2};
    static const Vorn_Progress whole = {2, 2};
    static const Vorn_Progress* const records[] = {&half, &whole};
    const VornStandin_InstallScript script = {records, 2, VORN_STANDIN_ON_CALLER, true, 0, VORN_OK};
    VornStandin_SetCatalog(catalog.root(), VORN_OK);
    VornStandin_SetInstallScript(&script);

    auto buy = vorn::win32::ProcAddress<TestModule_BuyFn>(module, "TestModule_Buy");
    if (buy == nullptr || !buy()) {
        return Fail("the purchase did not go through");
    }
    if (!VornStandin_WaitForCalls(VORN_STANDIN_INSTALL, 1, 10000)) {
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
    VornStandin_ReleaseInstalls();
    if (!VornStandin_WaitForInstallsDone(1, 10000)) {
        return Fail("the installation did not finish");
    }
    if (VornStandin_FalseCallbackCount() != 0) {
        return Fail("a progress callback returned false");
    }
    if (!WaitForUnload(10000)) {
        return Fail("VornService.dll stayed loaded after its worker ended");
    }
    return 0;
}

int ExitDuringInstall(HMODULE module) {
    // Returning from main ends the process with the worker still blocked inside
    // Vorn_Install; nothing may wait for it.
    return StartBlockedInstall(module);
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    HMODULE module = LoadLibraryW(L"VornTestModule.dll");
    if (module == nullptr) {
        return Fail("VornTestModule.dll did not load");
    }
    if (std::strcmp(mode, "destroy") == 0) {
        return Destroy(module);
    }
    if (std::strcmp(mode, "free-during-install") == 0) {
        return FreeDuringInstall(module);
    }
    if (std::strcmp(mode, "exit-during-install") == 0) {
        return ExitDuringInstall(module);
    }
    return Fail("usage: unload_probe destroy|free-during-install|exit-during-install");
}
