// SPDX-License-Identifier: MIT
// The flat exports of VornService.dll: a thin layer over the slot and the notifications.
// IsNoUpsell and NotifyUpgradeEvent are in whole_bool_exports.cpp.
#include "VornService.h"
#include "notifications.h"
#include "shared_slot.h"

namespace {

// 0 is no window and -1 (all bits set) is no handle at all.
bool IsStorableHandle(HWND hwnd) {
    const auto value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd));
    return value != 0 && value != UINT32_MAX;
}

}  // namespace

extern "C" {

void __cdecl SetVornHwnd(HWND hwnd) {
    if (IsStorableHandle(hwnd)) {
        vorn::hostlink::HwndSlot().Write(hwnd);
    }
}

int32_t __cdecl VornService_ClearHwnd(HWND hwnd) {
    return IsStorableHandle(hwnd) && vorn::hostlink::HwndSlot().Clear(hwnd) ? 1 : 0;
}

// PostMessageW's own result: it succeeds for a slot that holds 0 too, posting to the
// calling thread.
BOOL __cdecl NotifyUnsupportedType(void) {
    const int32_t result = vorn::hostlink::PostUnsupportedType();
    return result == VORN_POST_POSTED || result == VORN_POST_NO_WINDOW ? TRUE : FALSE;
}

int32_t __cdecl VornService_PostUpgradeEvent(int32_t event) {
    bool sawThree = false;
    return vorn::hostlink::PostUpgradeEvent(event, sawThree);
}

int32_t __cdecl VornService_PostUnsupportedType(void) { return vorn::hostlink::PostUnsupportedType(); }

}  // extern "C"
