#include "notifications.h"

#include <atomic>

#include "VornService.h"
#include "shared_slot.h"

namespace vorn::hostlink {
namespace {

constexpr int32_t kEventThatDropsTheNext = 3;

std::atomic<int32_t> g_upgradeEventCalls{0};
std::atomic<bool> g_sawEventThree{false};

BOOL PostToHost(UINT message, WPARAM wParam) {
    const SharedHwndSlot& slot = HwndSlot();
    return slot.HasView() ? PostMessageW(slot.Read(), message, wParam, 0) : FALSE;
}

}  // namespace

BOOL PostUnsupportedType() { return PostToHost(VORN_WM_UNSUPPORTED_TYPE, 0); }

bool PostUpgradeEvent(int32_t event) {
    // One read-modify-write per call: racing threads lose no call from the count.
    const int32_t call = g_upgradeEventCalls.fetch_add(1, std::memory_order_relaxed) + 1;
    const bool dropped = call == 2 && g_sawEventThree.load(std::memory_order_relaxed);
    if (!dropped) {
        PostToHost(VORN_WM_UPGRADE_EVENT, static_cast<WPARAM>(event));
    }
    if (event == kEventThatDropsTheNext) {
        g_sawEventThree.store(true, std::memory_order_relaxed);
    }
    return HwndSlot().HasView() && g_sawEventThree.load(std::memory_order_relaxed);
}

}  // namespace vorn::hostlink
