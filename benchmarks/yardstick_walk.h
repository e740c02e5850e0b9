/* SPDX-License-Identifier: MIT */
// The yardsticks' own walk of a catalog: the newest "Quillo Pro N" among the
// "VersionUpgrade" categories, with a title reader of their own that shares no code with
// the DLL. It reads what the DLL reads (the category names, the keys, each title) and
// keeps the best, as any selection must.
#pragma once

#include <cwchar>

#include "Vorn.h"

namespace vorn::bench {

// The version a title reads as: "Quillo Pro " and ASCII digits, 0 otherwise.
inline int TitleVersion(const wchar_t* title) {
    static const wchar_t kPrefix[] = L"Quillo Pro ";
    size_t at = 0;
    for (; kPrefix[at] != L'\0'; ++at) {
        if (title[at] != kPrefix[at]) {
            return 0;
        }
    }
    int version = 0;
    for (; title[at] >= L'0' && title[at] <= L'9'; ++at) {
        version = version * 10 + (title[at] - L'0');
    }
    return version;
}

inline const Vorn_Item* Newest(const Vorn_CategoryNode* root) {
    const Vorn_Item* best = nullptr;
    int bestVersion = 0;
    for (uint32_t c = 0; root != nullptr && c < root->categoryCount; ++c) {
        const Vorn_Category& category = root->categories[c];
        if (std::wcscmp(category.name, L"VersionUpgrade") != 0) {
            continue;
        }
        for (uint32_t i = 0; i < category.itemCount; ++i) {
            const Vorn_Item* item = category.items[i];
            for (uint32_t p = 0; p < item->propertyCount; ++p) {
                if (std::wcscmp(item->properties[p].key, L"title") != 0) {
                    continue;
                }
                const int version = TitleVersion(item->properties[p].value);
                if (version > bestVersion) {
                    bestVersion = version;
                    best = item;
                }
            }
        }
    }
    return best;
}

}  // namespace vorn::bench
