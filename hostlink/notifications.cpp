// SPDX-License-Identifier: MIT
#include "notifications.h"

#include <atomic>

#include "VornService.h"
#include "drop_rule.h"
#include "shared_slot.h"

namespace vorn::hostlink {
namespace {

// The process's tally in one word (bit 31 the event-3 flag, the rest the count), so that
// each call changes both in one step: the call numbered 2 always knows what call 1 carried,
// however the threads run.
constexpr uint32_t kSawThreeBit = 0x80000000u;
std::atomic<uint32_t> g_tally{0};

EventTally Unpacked(uint32_t word) {
    return {word & EventTally::kMaxCalls, (word & kSawThreeBit) != 0};
}

uint32_t Packed(EventTally tally) { return tally.calls | (tally.sawThree ? kSawThreeBit : 0); }

// The tally before and after one call.
struct Call {
    EventTally before;
    EventTally after;
};

Call CountCall(int32_t event) {
    uint32_t word = g_tally.load(std::memory_order_relaxed);
    Call call;
    do {
        call.before = Unpacked(word);
        call.after = Counted(call.before, event);
    } while (!g_tally.compare_exchange_weak(word, Packed(call.after), std::memory_order_relaxed));
    return call;
}

// Posts to the window that the slot holds as it is read now, and says what the post did.
int32_t PostToHost(UINT message, WPARAM wParam) {
    const SharedHwndSlot& slot = HwndSlot();
    if (!slot.HasView()) {
        return VORN_POST_UNAVAILABLE;
    }
    const HWND window = slot.Read();
    if (PostMessageW(window, message, wParam, 0)) {
        return window != nullptr ? VORN_POST_POSTED : VORN_POST_NO_WINDOW;
    }
    return GetLastError() == ERROR_INVALID_WINDOW_HANDLE ? VORN_POST_DEAD_WINDOW : VORN_POST_FAILED;
}

}  // namespace

int32_t PostUnsupportedType() { return PostToHost(VORN_WM_UNSUPPORTED_TYPE, 0); }

int32_t PostUpgradeEvent(int32_t event, bool& sawThree) {
    const Call call = CountCall(event);
    sawThree = call.after.sawThree;
    if (Drops(call.before, call.after)) {
        return VORN_POST_DROPPED;
    }
    return PostToHost(VORN_WM_UPGRADE_EVENT, static_cast<WPARAM>(event));
}

}  // namespace vorn::hostlink
