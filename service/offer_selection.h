/* SPDX-License-Identifier: MIT */
// The rule that picks the upgrade offer out of a catalog, and the look-ups on the offer.
// Pure functions of catalog memory: no cache, no globals, no calls into Vorn.dll. A null
// where the catalog should hold a name, an item, a key or a title is an absent entry.
#pragma once

#include <cstdint>

#include "Vorn.h"

namespace vorn::service {

// The name of the categories that hold version upgrades.
inline constexpr wchar_t kUpgradeCategory[] = L"VersionUpgrade";
// The key of the property that holds an item's title, read as "Quillo Pro N".
inline constexpr wchar_t kTitleKey[] = L"title";

// The version an item offers: the highest TitleNumber among its properties whose key is
// `titleKey`; 0 when none reads as a version.
int32_t ItemVersion(const Vorn_Item& item, const wchar_t* titleKey);

// The offer: among the "VersionUpgrade" categories (exact name), the item with the highest
// ItemVersion above 0, the first one met on a tie. Null when there is none or no root.
const Vorn_Item* SelectOffer(const Vorn_CategoryNode* root, const wchar_t* titleKey);

// The value of the item's first property whose key equals `key`, in place; null when there
// is none or `key` is null.
const wchar_t* PropertyValue(const Vorn_Item& item, const wchar_t* key);

// The offer's current and original (list) price texts, in place; null when there is no
// offer or it has no such price.
inline const wchar_t* CurrentPrice(const Vorn_Item* offer) {
    return offer != nullptr ? offer->currentPrice : nullptr;
}
inline const wchar_t* OriginalPrice(const Vorn_Item* offer) {
    return offer != nullptr ? offer->originalPrice : nullptr;
}

// Whether an offer with these price texts is discounted: both are non-empty and differ in
// any code unit (a price is a text, never a number). A null text counts as empty.
bool PricesDiffer(const wchar_t* currentPrice, const wchar_t* originalPrice);

// Exact UTF-16 equality; false when either text is null.
bool TextEquals(const wchar_t* a, const wchar_t* b);

}  // namespace vorn::service
