// SPDX-License-Identifier: MIT
#include "module.h"

#include "VornService.h"

extern "C" {

__declspec(dllexport) VornService* __cdecl TestModule_Instance(void) {
    return &VornService::Instance();
}

__declspec(dllexport) void __cdecl TestModule_SetProgress(int progress) {
    VornService::Instance().SetDownloadProgress(progress);
}

}  // extern "C"

extern "C" __declspec(dllexport) bool __cdecl TestModule_Buy(void) {
    return VornService::Instance().BuyUpgrade(nullptr);
}

// Passes the service's pointer on uncopied; catalog_pin_probe still reads it after freeing this
// module.
extern "C" __declspec(dllexport) const wchar_t* __cdecl TestModule_GetValue(const wchar_t* key) {
    return VornService::Instance().GetValue(key);
}
