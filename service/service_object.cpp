// SPDX-License-Identifier: MIT
// The service object: its lifecycle, the fixed queries and the progress value.
#include "VornService.h"
#include "offer_selection.h"
#include "one_time.h"
#include "store_library.h"
#include "vorn_path.h"

namespace {

// Set when this module has initialized the purchase library, so that unload undoes it.
// This edition never initializes it.
bool g_vornInitialized = false;

constexpr Vorn_Result kInitVornResult = 200;

// The one-time construction of the singleton is ours, not the C++ runtime's guard, which
// would bring the runtime's thread support into the DLL.
vorn::service::OneTime<VornService> g_instance;

}  // namespace

VornService::VornService()
    : _titleKey(vorn::service::kTitleKey), _auxText(L""), _latestItem(nullptr), _downloadProgress(0) {}

VornService::~VornService() {
    // At process exit: a library that was never loaded is not loaded now.
    const vorn::service::StoreLibrary* store = vorn::service::StoreIfLoaded();
    if (g_vornInitialized && store != nullptr && store->Usable()) {
        store->Vorn_Uninitialize();
    }
    g_vornInitialized = false;
}

VornService& VornService::Instance() {
    // Defined here, not inline in the header: an inline definition would give every module
    // that includes the header a function-local static of its own.
    return g_instance.Get([] {
        static VornService _instance;  // built once, by the first caller
        return &_instance;
    });
}

VornService& VornService::operator=(const VornService& other) {
    _titleKey = other._titleKey;
    _auxText = other._auxText;
    _latestItem.store(other._latestItem.load());
    _downloadProgress.store(other._downloadProgress.load(std::memory_order_relaxed),
                            std::memory_order_relaxed);
    return *this;
}

Vorn_Result VornService::InitVorn() { return kInitVornResult; }

std::wstring VornService::GetVornPath() {
    wchar_t path[MAX_PATH];
    vorn::service::FillVornPath(path);
    return path;
}

int32_t VornService::GetDownloadProgress() {
    return _downloadProgress.load(std::memory_order_relaxed);
}

void VornService::SetDownloadProgress(int32_t progress) {
    _downloadProgress.store(progress, std::memory_order_relaxed);
}
