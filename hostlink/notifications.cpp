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

BOOL PostToHost(UINT message, WPARAM wParam) {
    const SharedHwndSlot& slot = HwndSlot();
    return slot.HasView() ? PostMessageW(slot.Read(), message, wParam, 0) : FALSE;
}

}  // namespace

BOOL PostUnsupportedType() { return PostToHost(VORN_WM_UNSUPPORTED_TYPE, 0); }

bool PostUpgradeEvent(int32_t event) {
    const Call call = CountCall(event);
    if (!Drops(call.before, call.after)) {
        PostToHost(VORN_WM_UPGRADE_EVENT, static_cast<WPARAM>(event));
    }
    return HwndSlot().HasView() && call.after.sawThree;
}

}  // namespace vorn::hostlink
