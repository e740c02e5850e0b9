// The store simulator's purchase dialog: a real modal dialog owned by the host's window,
// for trying a host by hand. Its caption is kPurchaseDialogCaption and its class the
// system's dialog class ("#32770"), so that an automated test can find it and press one of
// its two buttons: Buy (IDOK) and Cancel (IDCANCEL).
#pragma once

#include <windows.h>

#include <cstdint>

namespace vorn::standin {

inline constexpr wchar_t kPurchaseDialogCaption[] = L"Store simulator - purchase";

// Shows the dialog for item `itemId` and returns true when Buy was pressed.
bool AskToBuy(HWND owner, uint32_t itemId);

}  // namespace vorn::standin
