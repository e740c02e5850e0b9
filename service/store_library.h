/* SPDX-License-Identifier: MIT */
// Vorn.dll, bound at the first call that needs it instead of imported: a player whose user
// lacks the store library, or has a damaged one, still starts, and every offer query then
// answers "no offer".
#pragma once

#include <windows.h>

#include <cstdint>

#include "Vorn.h"

namespace vorn::service {

// The purchase library as the DLL uses it: a member for each entry point of Vorn.h's list,
// named as the entry point. Every needed one is resolved, or none is.
struct StoreLibrary {
#define VORN_STORE_MEMBER(name, needed) decltype(&::name) name = nullptr;
    VORN_ENTRY_POINTS(VORN_STORE_MEMBER)
#undef VORN_STORE_MEMBER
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
