// The catalog: selection of the newest version upgrade and the queries about it.
//
// Catalog memory belongs to Vorn.dll and is only read here. A null where the catalog
// should hold a name, an item, a key or a title is taken as an absent entry.
#include <atomic>
#include <cwchar>

#include "VornService.h"

namespace {

constexpr wchar_t kUpgradeCategory[] = L"VersionUpgrade";
constexpr wchar_t kTitlePattern[] = L"Quillo Pro %d";

bool TextEquals(const wchar_t* a, const wchar_t* b) {
    return a != nullptr && b != nullptr && std::wcscmp(a, b) == 0;
}

bool IsUpgradeCategory(const Vorn_Category& category) {
    return TextEquals(category.name, kUpgradeCategory) && category.items != nullptr &&
           category.itemCount > 0;
}

// The version number that a title carries; 0 for a title that does not match.
int32_t TitleNumber(const wchar_t* title) {
    int n = 0;
    std::swscanf(title, kTitlePattern, &n);
    return n;
}

// The best "title" number of one item, raising `best` and reporting whether it did.
bool RaisesBest(const Vorn_Item& item, const wchar_t* titleKey, int32_t& best) {
    if (item.properties == nullptr || item.propertyCount == 0) {
        return false;
    }
    bool raised = false;
    for (uint32_t i = 0; i < item.propertyCount; ++i) {
        const Vorn_Property& property = item.properties[i];
        if (!TextEquals(property.key, titleKey) || property.value == nullptr) {
            continue;
        }
        const int32_t n = TitleNumber(property.value);
        if (n > best) {
            best = n;
            raised = true;
        }
    }
    return raised;
}

// The newest upgrade item of a catalog, or null.
const Vorn_Item* FindNewest(const Vorn_CategoryNode& root, const wchar_t* titleKey) {
    const Vorn_Item* newest = nullptr;
    int32_t best = 0;
    for (uint32_t c = 0; c < root.categoryCount; ++c) {
        const Vorn_Category& category = root.categories[c];
        if (!IsUpgradeCategory(category)) {
            continue;
        }
        for (uint32_t i = 0; i < category.itemCount; ++i) {
            const Vorn_Item* item = category.items[i];
            if (item != nullptr && RaisesBest(*item, titleKey, best)) {
                newest = item;
            }
        }
    }
    return newest;
}

std::wstring CopyText(const wchar_t* text) { return text != nullptr ? text : L""; }

// Catalog memory is Vorn.dll's, and the host may hold pointers into it for the life of the
// process, also after freeing this DLL (which would free Vorn.dll with it): once such
// pointers are handed out, Vorn.dll stays loaded until the process ends.
void KeepCatalogMemoryLoaded() {
    static std::atomic<bool> pinned{false};
    if (pinned.exchange(true, std::memory_order_relaxed)) {
        return;
    }
    HMODULE vorn = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&Vorn_GetItems), &vorn);
}

}  // namespace

Vorn_Result VornService::GetItems(const Vorn_CategoryNode** out) {
    const Vorn_Result result = Vorn_GetItems(out);
    if (out != nullptr && *out != nullptr) {
        KeepCatalogMemoryLoaded();
    }
    return result;
}

const Vorn_Item* VornService::_GetLatestItem() {
    const Vorn_Item* latest = _latestItem.load();
    if (latest != nullptr) {
        return latest;
    }
    const Vorn_CategoryNode* root = nullptr;
    Vorn_GetItems(&root);
    if (root == nullptr || root->categories == nullptr || root->categoryCount == 0) {
        return nullptr;
    }
    // The walk keeps its best candidate to itself and publishes only the winner, so that a
    // caller on another thread never sees a lower-numbered candidate; the first winner
    // published stays for the life of the process.
    const Vorn_Item* newest = FindNewest(*root, _titleKey);
    if (newest == nullptr) {
        return nullptr;
    }
    KeepCatalogMemoryLoaded();
    if (_latestItem.compare_exchange_strong(latest, newest)) {
        return newest;
    }
    return latest;
}

std::wstring VornService::GetPrice() {
    const Vorn_Item* item = _GetLatestItem();
    return item != nullptr ? CopyText(item->currentPrice) : std::wstring();
}

std::wstring VornService::GetOriginalPrice() {
    const Vorn_Item* item = _GetLatestItem();
    return item != nullptr ? CopyText(item->originalPrice) : std::wstring();
}

bool VornService::IsDiscounted() {
    const std::wstring price = GetPrice();
    const std::wstring original = GetOriginalPrice();
    return !price.empty() && !original.empty() && price != original;
}

const wchar_t* VornService::GetValue(const wchar_t* key) {
    const Vorn_Item* item = _GetLatestItem();
    if (item == nullptr || key == nullptr || item->properties == nullptr) {
        return nullptr;
    }
    for (uint32_t i = 0; i < item->propertyCount; ++i) {
        if (TextEquals(item->properties[i].key, key)) {
            return item->properties[i].value;
        }
    }
    return nullptr;
}
