// SPDX-License-Identifier: MIT
// A host that holds a pointer into catalog memory and frees VornService.dll. It links
// neither VornService.dll nor Vorn.dll: the first comes with VornTestModule.dll, the second
// with the first offer query, and both would go with the module if VornService.dll did
// not keep them for the life of the process.
// Exit code 0 when both stay loaded after every FreeLibrary and the pointer still reads
// right.
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "module.h"
#include "proc_address.h"
#include "sample_offer.h"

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
    if (Loaded(L"Vorn.dll")) {
        return Fail("Vorn.dll was loaded before any call needed it");
    }
    FreeLibrary(module);
    if (!Loaded(L"VornService.dll")) {
        return Fail("FreeLibrary unloaded VornService.dll");
    }

    module = LoadLibraryW(L"VornTestModule.dll");
    auto getValue = vorn::win32::ProcAddress<TestModule_GetValueFn>(module, "TestModule_GetValue");
    if (getValue == nullptr) {
        return Fail("no TestModule_GetValue");
    }
    const wchar_t* edition = getValue(L"edition");  // the simulator's sample catalog
    if (edition == nullptr || std::wcscmp(edition, VORN_SAMPLE_EDITION) != 0) {
        return Fail("the sample offer has not its edition");
    }
    FreeLibrary(module);
    if (!Loaded(L"VornService.dll")) {
        return Fail("FreeLibrary unloaded VornService.dll");
    }
    if (!Loaded(L"Vorn.dll")) {
        return Fail("Vorn.dll was unloaded under the host's catalog pointer");
    }
    return std::wcscmp(edition, VORN_SAMPLE_EDITION) == 0 ? 0 : Fail("the catalog pointer reads wrong");
}
