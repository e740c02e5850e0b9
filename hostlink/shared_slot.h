/* SPDX-License-Identifier: MIT */
// The shared window slot: the host window handle in a named 4-byte block of shared memory
// that every process of the session maps.
#pragma once

#include <windows.h>

#include <cstdint>

#include "slot_view.h"
#include "win32_owners.h"

namespace vorn::hostlink {

class SharedHwndSlot {
public:
    // Creates the block, or opens it when another process of the session has it, and maps
    // its 4 bytes, however large the section that holds the name (a squatter's may be
    // hundreds of MiB). Anything but a read-write view of shared memory (a squatter of
    // another kind) leaves the slot without a view.
    SharedHwndSlot();
    // Nothing is undone here: the DLL is never unloaded before the process ends, and at
    // process exit other threads may still read the view. The system closes both.
    ~SharedHwndSlot();
    SharedHwndSlot(const SharedHwndSlot&) = delete;
    SharedHwndSlot& operator=(const SharedHwndSlot&) = delete;

    bool HasView() const { return static_cast<bool>(view_); }
    // The stored handle; 0 when none is stored or there is no view.
    HWND Read() const;
    // Stores `hwnd` and flushes it; does nothing without a view.
    void Write(HWND hwnd);
    // Stores 0 when the slot holds `hwnd`, in one compare-and-exchange: a window that
    // another process stored meanwhile stays. True when it did.
    bool Clear(HWND hwnd);

private:
    uint32_t* Value() const { return static_cast<uint32_t*>(view_.get()); }

    win32::UniqueHandle mapping_;
    win32::UniqueView view_;
};

// The module's one slot, created while the module loads; one mapping handle and one view
// for the whole process.
SharedHwndSlot& HwndSlot();

}  // namespace vorn::hostlink
