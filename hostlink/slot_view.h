/* SPDX-License-Identifier: MIT */
// The view of the shared window slot, mapped as the DLL maps it: the one check of what
// makes a usable slot, for the DLL and for the tools that read the slot from outside.
#pragma once

#include <windows.h>

#include <cstdint>

#include "win32_owners.h"

namespace vorn::hostlink {

// The slot's size: one 32-bit window handle.
inline constexpr DWORD kSlotSize = sizeof(uint32_t);

// Maps the slot's 4 bytes of `mapping` read-write, however large the section behind it.
// Null when that fails, and when the view is not committed, read-write shared memory: a
// name held by an image section or a reserved one maps as something else, which would be
// read-only or inaccessible, or would hand out its own bytes as a window handle.
win32::UniqueView MapSlotView(HANDLE mapping);

// The handle in a view of the slot, as every reader reads it: one aligned 32-bit load,
// since other processes write it at any time.
inline uint32_t ReadSlotValue(const void* view) {
    return __atomic_load_n(static_cast<const uint32_t*>(view), __ATOMIC_RELAXED);
}

}  // namespace vorn::hostlink
