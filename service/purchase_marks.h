// SPDX-License-Identifier: MIT
// The threads that are inside a purchase, so that a purchase that the purchase library's
// message pump re-enters on the same thread (a host's timer, a second click) is refused.
// A table keyed by thread id, not thread-local storage: a process may have no TLS index to
// spare, and emulated thread_local takes one and allocates.
#ifndef VORN_SERVICE_PURCHASE_MARKS_H
#define VORN_SERVICE_PURCHASE_MARKS_H

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace vorn::service {

// What a thread finds when it marks itself inside a purchase.
enum class PurchaseEntry {
    kEntered,    // marked: the purchase may go on, and leaves with Leave(slot)
    kNested,     // the thread is inside a purchase already, further up its stack
    kUndecided,  // every mark is another thread's: no purchase can be told apart
};

// A purchase whose thread left it without returning (a longjmp out of a window procedure
// that the purchase ran, an exception that the host caught past it) leaves its mark. A new
// call on that thread whose frame is at or above the marked one on the stack cannot be
// inside that purchase, so the mark is stale and is taken over; so is a mark whose frame is
// not on the calling thread's stack (a thread that ended inside a purchase, its id reused).
// What remains: such a purchase followed by one from a deeper frame, before any call from a
// shallower one, is refused as nested.
class PurchaseMarks {
public:
    static constexpr size_t kSlots = 64;

    // Constant: the DLL's table needs no constructor to run.
    constexpr PurchaseMarks() = default;

    // Marks `thread` inside a purchase whose frame is at address `frame`, on a stack whose
    // highest address is `stackBase`; on kEntered, *slot is its mark.
    PurchaseEntry Enter(uint32_t thread, uintptr_t frame, uintptr_t stackBase, size_t* slot);
    void Leave(size_t slot);

private:
    struct Mark {
        std::atomic<uint32_t> thread{0};  // 0: free (no thread has id 0)
        uintptr_t frame = 0;              // read and written by that thread only
    };
    Mark marks_[kSlots];
};

}  // namespace vorn::service

#endif
