// Vorn.dll, bound at the first call that needs it instead of imported: a player whose user
// lacks the store library, or has a damaged one, still starts, and every offer query then
// answers "no offer".
#pragma once

#include <windows.h>

#include <cstdint>

#include "Vorn.h"

namespace vorn::service {

// The purchase library as the DLL uses it: every entry point resolved, or none.
struct StoreLibrary {
    decltype(&::Vorn_GetItems) getItems = nullptr;
    decltype(&::Vorn_Buy) buy = nullptr;
    decltype(&::Vorn_Install) install = nullptr;
    decltype(&::Vorn_Uninitialize) uninitialize = nullptr;
    // 0 when loaded with every entry point, else the Win32 error of the attempt.
    uint32_t error = ERROR_MOD_NOT_FOUND;
    // The full path of the Vorn.dll in use; the empty text when none is.
    const wchar_t* path = L"";

    bool Usable() const { return error == 0; }
};

// The library, loaded once for the process at the first call, on whichever thread makes
// it; callers that come meanwhile wait. Looked for, each by full path: a module named
// Vorn.dll that the process has loaded already, then the folder of this module, the
// program's folder and the system folder; never the current folder or PATH. The first
// file found is the one tried. Once usable it stays loaded until the process ends.
const StoreLibrary& Store();

// The library if an earlier call loaded it, without trying to: null otherwise.
const StoreLibrary* StoreIfLoaded();

}  // namespace vorn::service
