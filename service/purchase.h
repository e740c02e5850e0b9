/* SPDX-License-Identifier: MIT */
// The one purchase behind BuyUpgrade (the class's and the C interface's) and
// VornService_Purchase.
#pragma once

#include "VornService.h"

namespace vorn::service {

// Runs a purchase of the offer that `latestItem` finds (VornService::_GetLatestItem, which
// the callers may reach) with `owner` as the dialogs' parent and returns one of
// VORN_PURCHASE_*, as VornService_Purchase's contract says; an owner of another thread, or
// no window, is refused only with `refuseForeignOwner`. `storeResult`, if not null,
// receives Vorn_Buy's result when it was called.
int32_t Purchase(VornService& service, const Vorn_Item* (*latestItem)(), HWND owner,
                 bool refuseForeignOwner, Vorn_Result* storeResult);

// VornService_InstallAgain: 1 when a worker started another attempt, else 0.
int32_t InstallAgain();

}  // namespace vorn::service
