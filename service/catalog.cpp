// SPDX-License-Identifier: MIT
// The offer as the class serves it: the selection cache and the queries about the offer.
//
// Catalog memory belongs to Vorn.dll and is only read here; the rule that picks the offer
// is offer_selection's.
#include "VornService.h"
#include "catalog.h"
#include "offer_selection.h"
#include "store_library.h"

namespace {

std::wstring CopyText(const wchar_t* text) { return text != nullptr ? text : L""; }

}  // namespace

Vorn_Result VornService::GetItems(Vorn_CategoryNode** out) {
    // The library hands out read-only memory through a pointer to const; the documented
    // interface takes a plain pointer, which the host must not write through either.
    return GetItems(const_cast<const Vorn_CategoryNode**>(out));
}

Vorn_Result VornService::GetItems(const Vorn_CategoryNode** out) {
    const vorn::service::StoreLibrary& store = vorn::service::Store();
    return store.Usable() ? store.Vorn_GetItems(out) : VORN_SERVICE_E_NO_STORE;
}

namespace {

// What the latest Vorn_GetItems of an offer query returned (VornService_GetCatalogResult).
std::atomic<Vorn_Result> g_catalogResult{VORN_SERVICE_E_NO_STORE};

// The first selection, out of line: its frame holds the catalog's root, whose address goes
// to the library, and so the stack protector's check, which the cached offer's path that
// every query takes need not pay.
__attribute__((noinline)) const Vorn_Item* SelectAndPublish(std::atomic<const Vorn_Item*>& latest,
                                                           const wchar_t* titleKey) {
    const vorn::service::StoreLibrary& store = vorn::service::Store();
    if (!store.Usable()) {
        return nullptr;
    }
    const Vorn_CategoryNode* root = nullptr;
    g_catalogResult.store(store.Vorn_GetItems(&root));
    // The walk keeps its best candidate to itself and only the offer is published, so that
    // a caller on another thread never sees a lower-numbered candidate; the first offer
    // published stays for the life of the process.
    const Vorn_Item* offer = vorn::service::SelectOffer(root, titleKey);
    if (offer == nullptr) {
        return nullptr;
    }
    const Vorn_Item* published = nullptr;
    return latest.compare_exchange_strong(published, offer) ? offer : published;
}

}  // namespace

namespace vorn::service {

Vorn_Result CatalogResult() { return g_catalogResult.load(); }

}  // namespace vorn::service

const Vorn_Item* VornService::_GetLatestItem() {
    const Vorn_Item* cached = _latestItem.load();
    return cached != nullptr ? cached : SelectAndPublish(_latestItem, _titleKey);
}

std::wstring VornService::GetPrice() {
    return CopyText(vorn::service::CurrentPrice(_GetLatestItem()));
}

std::wstring VornService::GetOriginalPrice() {
    return CopyText(vorn::service::OriginalPrice(_GetLatestItem()));
}

bool VornService::IsDiscounted() {
    // One selection per price, as the two price queries would make (while there is no
    // offer, each asks the library again), and the texts compared in place: only a bool
    // leaves, so nothing needs a copy that could fail.
    const wchar_t* price = vorn::service::CurrentPrice(_GetLatestItem());
    const wchar_t* original = vorn::service::OriginalPrice(_GetLatestItem());
    return vorn::service::PricesDiffer(price, original);
}

const wchar_t* VornService::GetValue(const wchar_t* key) {
    const Vorn_Item* offer = _GetLatestItem();
    return offer != nullptr ? vorn::service::PropertyValue(*offer, key) : nullptr;
}
