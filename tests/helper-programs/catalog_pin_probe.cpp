// A host that holds a pointer into catalog memory and frees VornService.dll. It links
// neither VornService.dll nor Vorn.dll: both come and go with VornTestModule.dll.
// Exit code 0 when the pointer still reads right after the DLL is gone, and when a load
// that handed out no catalog pointer does not keep Vorn.dll loaded.
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "module.h"
#include "proc_address.h"

namespace {

int Fail(const char* what) {
    std::fprintf(stderr, "catalog_pin_probe: %s\n", what);
    return 1;
}

bool Loaded(const wchar_t* dll) { return GetModuleHandleW(dll) != nullptr; }

}  // namespace

int main() {
    HMODULE module = LoadLibraryW(L"VornTestModule.dll");
    if (module == nullptr) {
        return Fail("VornTestModule.dll did not load");
    }
    FreeLibrary(module);
    if (Loaded(L"VornService.dll") || Loaded(L"Vorn.dll")) {
        return Fail("a load that handed out nothing kept a DLL loaded");
    }

    module = LoadLibraryW(L"VornTestModule.dll");
    auto getValue = vorn::win32::ProcAddress<TestModule_GetValueFn>(module, "TestModule_GetValue");
    if (getValue == nullptr) {
        return Fail("no TestModule_GetValue");
    }
    const wchar_t* edition = getValue(L"edition");  // the stand-in's sample catalog
    if (edition == nullptr || std::wcscmp(edition, L"Gold") != 0) {
        return Fail("the sample offer has no edition Gold");
    }
    FreeLibrary(module);
    if (Loaded(L"VornService.dll")) {
        return Fail("VornService.dll is still loaded");
    }
    if (!Loaded(L"Vorn.dll")) {
        return Fail("Vorn.dll was unloaded under the host's catalog pointer");
    }
    return std::wcscmp(edition, L"Gold") == 0 ? 0 : Fail("the catalog pointer reads wrong");
}
