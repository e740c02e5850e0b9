// Loads VornTestModule.dll (and with it VornService.dll), creates the service object
// through it, frees it again and checks that the service was unloaded cleanly.
// Exit code 0 on success; a message on stderr and a non-zero code otherwise.
#include <windows.h>

#include <cstdio>

#include "VornStandin.h"
#include "module.h"
#include "proc_address.h"

namespace {

int Fail(const char* what) {
    std::fprintf(stderr, "unload_probe: %s\n", what);
    return 1;
}

}  // namespace

int main() {
    HMODULE module = LoadLibraryW(L"VornTestModule.dll");
    if (module == nullptr) {
        return Fail("VornTestModule.dll did not load");
    }
    auto instance = vorn::test::ProcAddress<TestModule_InstanceFn>(module, "TestModule_Instance");
    if (instance == nullptr || instance() == nullptr) {
        return Fail("no service object through the module");
    }
    if (!FreeLibrary(module)) {
        return Fail("FreeLibrary failed");
    }
    if (GetModuleHandleW(L"VornService.dll") != nullptr) {
        return Fail("VornService.dll is still loaded");
    }
    if (VornStandin_CallCount(VORN_STANDIN_UNINITIALIZE) != 0) {
        return Fail("unload called Vorn_Uninitialize, though nothing initialized the library");
    }
    return 0;
}
