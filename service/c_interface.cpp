// SPDX-License-Identifier: MIT
// The C interface of the offer: a thin layer over VornService::Instance(). No call here
// allocates memory of its own: texts are measured and copied from where they are (catalog
// memory, or a buffer on the stack), so that a C host always gets its answer by value.
#include <cstring>
#include <cwchar>

#include "VornService.h"
#include "catalog.h"
#include "purchase.h"
#include "install_state.h"
#include "installation.h"
#include "offer_selection.h"
#include "store_library.h"
#include "vorn_path.h"

namespace {

VornService& Service() { return VornService::Instance(); }

// Measured here, not by the runtime's wcslen: for a price of a few dozen units the call
// into msvcrt cost as much as the measuring.
uint32_t Length(const wchar_t* text) {
    uint32_t length = 0;
    while (text != nullptr && text[length] != L'\0') {
        ++length;
    }
    return length;
}

// The text convention of the C interface: the length always, the text only when it fits
// whole, an empty text when it does not. A null text is the empty text.
uint32_t CopyOut(const wchar_t* text, wchar_t* buffer, uint32_t capacity) {
    const uint32_t length = Length(text);
    if (buffer == nullptr || capacity == 0) {
        return length;
    }
    if (capacity > length && length > 0) {
        std::wmemcpy(buffer, text, length + 1);
    } else {
        buffer[0] = L'\0';
    }
    return length;
}

}  // namespace

// The one reader of the class's private offer query outside the class.
struct VornServiceCInterface {
    static const Vorn_Item* Offer() { return Service()._GetLatestItem(); }
};

extern "C" {

uint32_t __cdecl VornService_GetVersion(void) { return VORN_SERVICE_VERSION; }

Vorn_Result __cdecl VornService_InitVorn(void) { return Service().InitVorn(); }

uint32_t __cdecl VornService_GetVornPath(wchar_t* buffer, uint32_t capacity) {
    wchar_t path[MAX_PATH];
    vorn::service::FillVornPath(path);
    return CopyOut(path, buffer, capacity);
}

int32_t __cdecl VornService_GetDownloadProgress(void) { return Service().GetDownloadProgress(); }

void __cdecl VornService_SetDownloadProgress(int32_t progress) {
    Service().SetDownloadProgress(progress);
}

Vorn_Result __cdecl VornService_GetItems(Vorn_CategoryNode** out) {
    return out != nullptr ? Service().GetItems(out) : VORN_SERVICE_E_POINTER;
}

Vorn_Result __cdecl VornService_GetCatalogResult(void) {
    VornServiceCInterface::Offer();  // asks the store, as an offer query does, while no offer is cached
    return vorn::service::CatalogResult();
}

uint32_t __cdecl VornService_GetPrice(wchar_t* buffer, uint32_t capacity) {
    return CopyOut(vorn::service::CurrentPrice(VornServiceCInterface::Offer()), buffer, capacity);
}

uint32_t __cdecl VornService_GetOriginalPrice(wchar_t* buffer, uint32_t capacity) {
    return CopyOut(vorn::service::OriginalPrice(VornServiceCInterface::Offer()), buffer, capacity);
}

int32_t __cdecl VornService_HasOffer(void) { return VornServiceCInterface::Offer() != nullptr ? 1 : 0; }

int32_t __cdecl VornService_IsDiscounted(void) { return Service().IsDiscounted() ? 1 : 0; }

const wchar_t* __cdecl VornService_GetValue(const wchar_t* key) { return Service().GetValue(key); }

int32_t __cdecl VornService_BuyUpgrade(HWND owner) { return Service().BuyUpgrade(owner) ? 1 : 0; }

int32_t __cdecl VornService_Purchase(HWND owner, Vorn_Result* storeResult) {
    return vorn::service::Purchase(Service(), VornServiceCInterface::Offer, owner, true, storeResult);
}

uint32_t __cdecl VornService_GetStoreLoadError(void) { return vorn::service::Store().error; }

uint32_t __cdecl VornService_GetStorePath(wchar_t* buffer, uint32_t capacity) {
    return CopyOut(vorn::service::Store().path, buffer, capacity);
}

int32_t __cdecl VornService_GetInstallation(VornService_Installation* out) {
    if (out == nullptr || out->size < sizeof(VornService_Installation)) {
        return 0;
    }
    const uint32_t size = out->size;
    // A later header's larger structure: what this version knows, and zeros after it.
    std::memset(reinterpret_cast<unsigned char*>(out) + sizeof(VornService_Installation), 0,
                size - sizeof(VornService_Installation));
    vorn::service::ReadInstallation(out);
    out->size = size;
    return 1;
}

int32_t __cdecl VornService_InstallAgain(void) { return vorn::service::InstallAgain(); }

int32_t __cdecl VornService_GetInstallState(VornService_InstallState* state) {
    if (state == nullptr || state->size < sizeof(VornService_InstallState)) {
        return 0;
    }
    const uint32_t size = state->size;
    *state = vorn::service::ReadInstallState();
    state->size = size;
    return 1;
}

}  // extern "C"
