// The shared window slot: the host window handle in a named 4-byte block of shared memory
// that every process of the session maps.
#pragma once

#include <windows.h>

#include <cstdint>

#include "win32_owners.h"

namespace vorn::hostlink {

class SharedHwndSlot {
public:
    // Creates the block, or opens it when another process of the session has it, and maps
    // all of it. Anything but a read-write view of shared memory (a squatter of another
    // kind that holds the name) leaves the slot without a view.
    SharedHwndSlot();
    // Nothing is undone here: at process exit the system does it, and an unload by
    // FreeLibrary calls Unmap first.
    ~SharedHwndSlot();
    SharedHwndSlot(const SharedHwndSlot&) = delete;
    SharedHwndSlot& operator=(const SharedHwndSlot&) = delete;

    bool HasView() const { return static_cast<bool>(view_); }
    // The stored handle; 0 when none is stored or there is no view.
    HWND Read() const;
    // Stores `hwnd` and flushes it; does nothing without a view.
    void Write(HWND hwnd);
    // For an unload by FreeLibrary: gives back the view's address space. The mapping
    // handle is kept open for the rest of the process, so that the block and what it holds
    // outlive this load of the DLL, as the session expects; that one handle per load is
    // the only thing an unload leaves behind.
    void Unmap();

private:
    uint32_t* Value() const { return static_cast<uint32_t*>(view_.get()); }

    win32::UniqueHandle mapping_;
    win32::UniqueView view_;
};

// The module's one slot, created while the module loads.
SharedHwndSlot& HwndSlot();

}  // namespace vorn::hostlink
