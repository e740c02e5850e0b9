/* SPDX-License-Identifier: MIT */
// The rule that drops one upgrade event: when the first NotifyUpgradeEvent call of a
// process carried event 3, its second call is not posted. A pure function over what the
// process has counted, apart from the counting itself.
#pragma once

#include <cstdint>

namespace vorn::hostlink {

// What a process has counted of its NotifyUpgradeEvent calls.
struct EventTally {
    uint32_t calls = 0;     // stops at kMaxCalls instead of wrapping to a count that drops
    bool sawThree = false;  // an event 3 has been notified; never cleared

    static constexpr uint32_t kMaxCalls = 0x7FFFFFFFu;
};

inline constexpr int32_t kEventThatDropsTheNext = 3;

// The tally after one more call that carries `event`.
constexpr EventTally Counted(EventTally before, int32_t event) {
    return {before.calls < EventTally::kMaxCalls ? before.calls + 1 : before.calls,
            before.sawThree || event == kEventThatDropsTheNext};
}

// Whether the call that took the tally from `before` to `after` is dropped.
constexpr bool Drops(EventTally before, EventTally after) {
    return after.calls == 2 && before.sawThree;
}

}  // namespace vorn::hostlink
