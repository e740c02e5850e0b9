// SPDX-License-Identifier: MIT
#include "offer_selection.h"

#include "title_number.h"

namespace vorn::service {
namespace {

bool IsUpgradeCategory(const Vorn_Category& category) {
    // The items check lets SelectOffer index the array without testing it again.
    return TextEquals(category.name, kUpgradeCategory) && category.items != nullptr &&
           category.itemCount > 0;
}

}  // namespace

bool TextEquals(const wchar_t* a, const wchar_t* b) {
    // Compared here, not by wcscmp: a call into the C runtime per key cost more than the
    // comparison of the few code units that tell keys apart.
    if (a == nullptr || b == nullptr) {
        return false;
    }
    // Stops at the first difference, so neither text is read past its terminator: "ab" and "abc"
    // part at the third unit.
    for (; *a == *b; ++a, ++b) {
        if (*a == L'\0') {
            return true;
        }
    }
    return false;
}

bool PricesDiffer(const wchar_t* currentPrice, const wchar_t* originalPrice) {
    // TextEquals is false for null, so without this test a missing price would pass for a
    // discount.
    const bool bothSet = currentPrice != nullptr && *currentPrice != L'\0' &&
                         originalPrice != nullptr && *originalPrice != L'\0';
    return bothSet && !TextEquals(currentPrice, originalPrice);
}

int32_t ItemVersion(const Vorn_Item& item, const wchar_t* titleKey) {
    int32_t version = 0;
    if (item.properties == nullptr) {
        return version;
    }
    for (uint32_t i = 0; i < item.propertyCount; ++i) {
        const Vorn_Property& property = item.properties[i];
        if (TextEquals(property.key, titleKey)) {
            const int32_t n = TitleNumber(property.value);
            version = n > version ? n : version;
        }
    }
    return version;
}

const Vorn_Item* SelectOffer(const Vorn_CategoryNode* root, const wchar_t* titleKey) {
    if (root == nullptr || root->categories == nullptr) {
        return nullptr;
    }
    const Vorn_Item* offer = nullptr;
    int32_t best = 0;
    for (uint32_t c = 0; c < root->categoryCount; ++c) {
        const Vorn_Category& category = root->categories[c];
        if (!IsUpgradeCategory(category)) {
            continue;
        }
        for (uint32_t i = 0; i < category.itemCount; ++i) {
            const Vorn_Item* item = category.items[i];
            const int32_t version = item != nullptr ? ItemVersion(*item, titleKey) : 0;
            // Strictly greater, so version 0 never wins and a tie keeps the earlier item: versions
            // 4, 6, 6 select the second.
            if (version > best) {
                best = version;
                offer = item;
            }
        }
    }
    return offer;
}

const wchar_t* PropertyValue(const Vorn_Item& item, const wchar_t* key) {
    if (key == nullptr || item.properties == nullptr) {
        return nullptr;
    }
    for (uint32_t i = 0; i < item.propertyCount; ++i) {
        if (TextEquals(item.properties[i].key, key)) {
            // The first match ends the search even when its value is null; a later duplicate key
            // is not consulted.
            return item.properties[i].value;
        }
    }
    return nullptr;
}

}  // namespace vorn::service
