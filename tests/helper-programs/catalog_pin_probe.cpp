// A host that holds a pointer into catalog memory and frees VornService.dll. It links
// neither VornService.dll nor Vorn.dll: both come with VornTestModule.dll, and would go
// with it if VornService.dll did not stay for the life of the process.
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
    FreeLibrary(module);
    if (!Loaded(L"VornService.dll") || !Loaded(L"Vorn.dll")) {
        return Fail("FreeLibrary unloaded VornService.dll or its Vorn.dll");
    }

    module = LoadLibraryW(L"VornTestModule.dll");
    auto getValue = vorn::win32::ProcAddress<TestModule_GetValueFn>(module, "TestModule_GetValue");
    if (getValue == nullptr) {
        return Fail("no TestModule_GetValue");
    }
    const wchar_t* edition = getValue(L"edition");  // the stand-in's sample catalog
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
