// The shared window slot: the host window handle in a named 4-byte block of shared memory
// that every process of the session maps.
#pragma once

#include <windows.h>

#include <cstdint>

namespace vorn::hostlink {

class SharedHwndSlot {
public:
    // Creates the block, or opens it when another process of the session has it, and maps
    // all of it. Failures leave the slot without a view.
    SharedHwndSlot();
    // The block is the session's: it stays mapped and open until the process ends.
    ~SharedHwndSlot() = default;
    SharedHwndSlot(const SharedHwndSlot&) = delete;
    SharedHwndSlot& operator=(const SharedHwndSlot&) = delete;

    bool HasView() const { return view_ != nullptr; }
    // The stored handle; 0 when none is stored or there is no view.
    HWND Read() const;
    // Stores `hwnd` and flushes it; does nothing without a view.
    void Write(HWND hwnd);

private:
    HANDLE mapping_;
    uint32_t* view_;
};

// The module's one slot, created while the module loads.
SharedHwndSlot& HwndSlot();

}  // namespace vorn::hostlink
