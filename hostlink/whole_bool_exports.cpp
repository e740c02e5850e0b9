// SPDX-License-Identifier: MIT
// IsNoUpsell and NotifyUpgradeEvent, which the header declares to return a one-byte bool,
// defined to return 0 or 1 in the whole of EAX: a caller that reads AL, as the bool
// declaration asks, reads what a caller that declared them 32-bit (Free Pascal's LongWord,
// a C# int, koffi's uint32) reads in all of EAX. A function that returns bool leaves the
// upper bytes of EAX as they happen to be. This file must not see the header's bool
// declarations, which would clash with these; nothing in the DLL calls them.
#include <cstdint>

#include "notifications.h"
#include "shared_slot.h"

extern "C" {

int32_t __cdecl IsNoUpsell(void) { return 1; }

int32_t __cdecl NotifyUpgradeEvent(int32_t event) {
    bool sawThree = false;
    vorn::hostlink::PostUpgradeEvent(event, sawThree);
    return vorn::hostlink::HwndSlot().HasView() && sawThree ? 1 : 0;
}

}  // extern "C"
