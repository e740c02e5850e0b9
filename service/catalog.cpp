// The offer as the class serves it: the selection cache and the queries about the offer.
//
// Catalog memory belongs to Vorn.dll and is only read here; the rule that picks the offer
// is offer_selection's.
#include <atomic>

#include "VornService.h"
#include "offer_selection.h"

namespace {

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

Vorn_Result VornService::GetItems(Vorn_CategoryNode** out) {
    // The library hands out read-only memory through a pointer to const; the documented
    // interface takes a plain pointer, which the host must not write through either.
    return GetItems(const_cast<const Vorn_CategoryNode**>(out));
}

Vorn_Result VornService::GetItems(const Vorn_CategoryNode** out) {
    const Vorn_Result result = Vorn_GetItems(out);
    if (out != nullptr && *out != nullptr) {
        KeepCatalogMemoryLoaded();
    }
    return result;
}

const Vorn_Item* VornService::_GetLatestItem() {
    const Vorn_Item* cached = _latestItem.load();
    if (cached != nullptr) {
        return cached;
    }
    const Vorn_CategoryNode* root = nullptr;
    Vorn_GetItems(&root);
    // The walk keeps its best candidate to itself and only the offer is published, so that
    // a caller on another thread never sees a lower-numbered candidate; the first offer
    // published stays for the life of the process.
    const Vorn_Item* offer = vorn::service::SelectOffer(root, _titleKey);
    if (offer == nullptr) {
        return nullptr;
    }
    KeepCatalogMemoryLoaded();
    if (_latestItem.compare_exchange_strong(cached, offer)) {
        return offer;
    }
    return cached;
}

std::wstring VornService::GetPrice() {
    const Vorn_Item* offer = _GetLatestItem();
    return offer != nullptr ? CopyText(offer->currentPrice) : std::wstring();
}

std::wstring VornService::GetOriginalPrice() {
    const Vorn_Item* offer = _GetLatestItem();
    return offer != nullptr ? CopyText(offer->originalPrice) : std::wstring();
}

bool VornService::IsDiscounted() {
    // Both prices as the host reads them, each through its own query.
    const std::wstring price = GetPrice();
    const std::wstring original = GetOriginalPrice();
    return vorn::service::IsDiscount(price.c_str(), original.c_str());
}

const wchar_t* VornService::GetValue(const wchar_t* key) {
    const Vorn_Item* offer = _GetLatestItem();
    return offer != nullptr ? vorn::service::PropertyValue(*offer, key) : nullptr;
}
