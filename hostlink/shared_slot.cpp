// SPDX-License-Identifier: MIT
#include "shared_slot.h"

#include "VornService.h"

namespace vorn::hostlink {
namespace {

// A namespace-scope object, so that the slot exists before any export can be called.
SharedHwndSlot g_slot;

}  // namespace

SharedHwndSlot::SharedHwndSlot()
    : mapping_(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSlotSize,
                                  VORN_HWND_SLOT_NAME)),
      view_(MapSlotView(mapping_.get())) {
    if (!view_) {
        mapping_.reset();
    }
}

SharedHwndSlot::~SharedHwndSlot() {
    // At process exit other threads may still read the view: leave it to the system.
    view_.release();
    mapping_.release();
}

// Other processes write the value at any time: every access is one aligned 32-bit access.
HWND SharedHwndSlot::Read() const {
    if (!view_) {
        return nullptr;
    }
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(ReadSlotValue(view_.get())));
}

void SharedHwndSlot::Write(HWND hwnd) {
    if (!view_) {
        return;
    }
    __atomic_store_n(Value(), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd)),
                     __ATOMIC_RELAXED);
    FlushViewOfFile(view_.get(), kSlotSize);
}

bool SharedHwndSlot::Clear(HWND hwnd) {
    if (!view_) {
        return false;
    }
    uint32_t expected = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd));
    if (!__atomic_compare_exchange_n(Value(), &expected, 0u, false, __ATOMIC_RELAXED,
                                     __ATOMIC_RELAXED)) {
        return false;
    }
    FlushViewOfFile(view_.get(), kSlotSize);
    return true;
}

SharedHwndSlot& HwndSlot() { return g_slot; }

}  // namespace vorn::hostlink
