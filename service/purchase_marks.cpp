// SPDX-License-Identifier: MIT
#include "purchase_marks.h"

namespace vorn::service {

PurchaseEntry PurchaseMarks::Enter(uint32_t thread, uintptr_t frame, uintptr_t stackBase, size_t* slot) {
    // The thread's own mark: only this thread writes it, so it is read without a race.
    for (size_t i = 0; i < kSlots; ++i) {
        if (marks_[i].thread.load(std::memory_order_acquire) != thread) {
            continue;
        }
        // The stack grows down: a live purchase that this call is nested in lies above it.
        const uintptr_t marked = marks_[i].frame;
        if (marked > frame && marked < stackBase) {
            return PurchaseEntry::kNested;
        }
        marks_[i].frame = frame;  // stale: its purchase was left without returning
        *slot = i;
        return PurchaseEntry::kEntered;
    }
    for (size_t i = 0; i < kSlots; ++i) {
        uint32_t expected = 0;
        if (marks_[i].thread.compare_exchange_strong(expected, thread, std::memory_order_acq_rel)) {
            marks_[i].frame = frame;
            *slot = i;
            return PurchaseEntry::kEntered;
        }
    }
    return PurchaseEntry::kUndecided;
}

void PurchaseMarks::Leave(size_t slot) { marks_[slot].thread.store(0, std::memory_order_release); }

}  // namespace vorn::service
