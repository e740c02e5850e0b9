/* SPDX-License-Identifier: MIT */
// Typed GetProcAddress.
#pragma once

#include <windows.h>

namespace vorn::win32 {

// The export `name` of `module` as a function pointer of type Fn, or null. The detour
// through void(*)() is the one cast between function types that GCC accepts silently.
template <typename Fn>
Fn ProcAddress(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace vorn::win32
