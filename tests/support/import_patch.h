/* SPDX-License-Identifier: MIT */
// Redirects one imported function of a loaded module, for tests that need to stand
// between the DLL and the platform (to slow a call down, say).
#pragma once

#include <windows.h>

namespace vorn::test {

// Points `module`'s import of `function` from `dll` (case-insensitive) at `replacement`
// and returns what it pointed at before; null when the module imports no such function.
void* PatchImport(HMODULE module, const char* dll, const char* function, void* replacement);

}  // namespace vorn::test
