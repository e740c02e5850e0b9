/* SPDX-License-Identifier: MIT */
// The store simulator's purchase dialog: a real modal dialog owned by the host's window,
// for trying a host by hand. Its caption is kPurchaseDialogCaption and its class the
// system's dialog class ("#32770"), so that an automated test can find it and press one of
// its two buttons: Buy (IDOK) and Cancel (IDCANCEL).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "Vorn.h"

namespace vorn::simulator {

inline constexpr wchar_t kPurchaseDialogCaption[] = L"Store simulator - not for shipping";

// How the dialog names item `itemId` of `catalog`: its title and current price, as the
// catalog holds them ("Quillo Pro 12 for $49.99"); "item N" when the catalog has no such
// item or it has no title.
std::wstring DescribeItem(const Vorn_CategoryNode* catalog, uint32_t itemId);

enum class DialogAnswer { kBuy, kCancel, kQuit };

// Shows the dialog for the offer that `offer` describes and returns what ended it: Buy,
// Cancel (also when it could not be shown), or a WM_QUIT that its loop received and posted
// again for the host's own loop.
DialogAnswer AskToBuy(HWND owner, const std::wstring& offer);

}  // namespace vorn::simulator
