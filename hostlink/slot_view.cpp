// SPDX-License-Identifier: MIT
#include "slot_view.h"

namespace vorn::hostlink {
namespace {

bool IsReadWriteSharedMemory(const void* view) {
    MEMORY_BASIC_INFORMATION info;
    // VirtualQuery returns 0 on failure and leaves `info` unset, so the size comparison must stay
    // first: && then keeps the fields from being read.
    return VirtualQuery(view, &info, sizeof(info)) == sizeof(info) && info.Type == MEM_MAPPED &&
           info.State == MEM_COMMIT && info.Protect == PAGE_READWRITE &&
           info.RegionSize >= kSlotSize;
}

}  // namespace

win32::UniqueView MapSlotView(HANDLE mapping) {
    // `mapping` is only borrowed: a null one skips the call, and no path here closes it.
    win32::UniqueView view(mapping != nullptr
                               ? MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, kSlotSize)
                               : nullptr);
    if (view && !IsReadWriteSharedMemory(view.get())) {
        // The caller then gets the same null as for a failed mapping.
        view.reset();
    }
    return view;
}

}  // namespace vorn::hostlink
