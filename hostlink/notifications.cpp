#include "notifications.h"

#include <atomic>

#include "VornService.h"
#include "shared_slot.h"

namespace vorn::hostlink {
namespace {

constexpr int32_t kEventThatDropsTheNext = 3;

// The calls counted so far and whether an event 3 has been notified, in one word, so that
// each call changes both in one step: the call numbered 2 always knows what call 1 carried,
// however the threads run. The count stops at its largest value instead of wrapping back
// to a count that would drop a call again.
constexpr uint32_t kSawEventThree = 0x80000000u;
constexpr uint32_t kCountMask = 0x7FFFFFFFu;
std::atomic<uint32_t> g_upgradeEvents{0};

struct Counted {
    uint32_t before;
    uint32_t after;
    uint32_t call() const { return after & kCountMask; }
    bool sawThreeBefore() const { return (before & kSawEventThree) != 0; }
    bool sawThreeAfter() const { return (after & kSawEventThree) != 0; }
};

Counted CountCall(int32_t event) {
    Counted counted{g_upgradeEvents.load(std::memory_order_relaxed), 0};
    do {
        const uint32_t count = counted.before & kCountMask;
        counted.after = (counted.before & kSawEventThree) | (count < kCountMask ? count + 1 : count);
        if (event == kEventThatDropsTheNext) {
            counted.after |= kSawEventThree;
        }
    } while (!g_upgradeEvents.compare_exchange_weak(counted.before, counted.after,
                                                    std::memory_order_relaxed));
    return counted;
}

BOOL PostToHost(UINT message, WPARAM wParam) {
    const SharedHwndSlot& slot = HwndSlot();
    return slot.HasView() ? PostMessageW(slot.Read(), message, wParam, 0) : FALSE;
}

}  // namespace

BOOL PostUnsupportedType() { return PostToHost(VORN_WM_UNSUPPORTED_TYPE, 0); }

bool PostUpgradeEvent(int32_t event) {
    const Counted counted = CountCall(event);
    if (!(counted.call() == 2 && counted.sawThreeBefore())) {
        PostToHost(VORN_WM_UPGRADE_EVENT, static_cast<WPARAM>(event));
    }
    return HwndSlot().HasView() && counted.sawThreeAfter();
}

}  // namespace vorn::hostlink
