// SPDX-License-Identifier: MIT
// The purchase and the background installation with its progress callback.
#include "VornService.h"
#include "install_state.h"
#include "purchase.h"
#include "purchase_marks.h"
#include "store_library.h"
#include "win32_owners.h"

namespace {

bool __cdecl OnInstallProgress(void* /*first*/, const Vorn_Progress* progress, void* /*third*/) {
    // A total of 0 tells nothing about the progress: the value stays as it was.
    if (progress == nullptr || progress->total == 0) {
        return true;
    }
    const uint64_t percent = uint64_t{progress->done} * 100u / uint64_t{progress->total};
    VornService::Instance().SetDownloadProgress(
        static_cast<int32_t>(static_cast<uint32_t>(percent)));
    return true;
}

// The purchase library may call OnInstallProgress until Vorn_Install returns, also after
// the host has freed the DLL: the DLL stays loaded until the process ends (dll_main.cpp).
DWORD WINAPI InstallWorker(void* parameter) {
    const auto* item = static_cast<const Vorn_Item*>(parameter);
    alignas(8) unsigned char scratch[8];
    const Vorn_Result result =
        vorn::service::Store().Vorn_Install(item->id, L"downloadEXE", 0, 0, 0, OnInstallProgress, scratch);
    vorn::service::CountInstallEnded(result);
    return 0;
}

// Starts a detached InstallWorker for `item`; false when it could not be started.
bool StartInstallWorker(const Vorn_Item* item) {
    const vorn::win32::UniqueHandle thread(
        CreateThread(nullptr, 0, InstallWorker, const_cast<Vorn_Item*>(item), 0, nullptr));
    return static_cast<bool>(thread);
}

// The highest address of the calling thread's stack: StackBase of its thread information
// block, which fs points at on x86 (NtCurrentTeb() reads it so too, but its inline trips
// GCC 12's bounds warning).
uintptr_t StackBase() {
    uintptr_t base;
    asm("movl %%fs:4, %0" : "=r"(base));
    return base;
}

// The threads inside a purchase: constant-initialized, so it is there before any call.
vorn::service::PurchaseMarks g_purchaseMarks;

// Marks the calling thread as inside BuyUpgrade while it lives. The purchase library pumps
// the thread's messages while it waits, so a host's timer or second click may call
// BuyUpgrade again from inside the first: that call finds the mark. Purchases on other
// threads are not refused here. Where the table cannot tell (every mark taken), the call
// is refused too: a purchase is never made twice for want of a mark.
class PurchaseOnThisThread {
public:
    PurchaseOnThisThread() {
        entry_ = g_purchaseMarks.Enter(GetCurrentThreadId(), reinterpret_cast<uintptr_t>(this),
                                       StackBase(), &slot_);
    }
    ~PurchaseOnThisThread() {
        if (entry_ == vorn::service::PurchaseEntry::kEntered) {
            g_purchaseMarks.Leave(slot_);
        }
    }
    PurchaseOnThisThread(const PurchaseOnThisThread&) = delete;
    PurchaseOnThisThread& operator=(const PurchaseOnThisThread&) = delete;

    vorn::service::PurchaseEntry Entry() const { return entry_; }

private:
    vorn::service::PurchaseEntry entry_;
    size_t slot_ = 0;
};

}  // namespace

namespace vorn::service {

int32_t Purchase(VornService& service, const Vorn_Item* (*latestItem)(), HWND owner,
                 bool refuseForeignOwner, Vorn_Result* storeResult) {
    const PurchaseOnThisThread purchase;
    if (purchase.Entry() != PurchaseEntry::kEntered) {
        return VORN_PURCHASE_ALREADY_RUNNING;
    }
    if (refuseForeignOwner && owner != nullptr &&
        (!IsWindow(owner) || GetWindowThreadProcessId(owner, nullptr) != GetCurrentThreadId())) {
        return VORN_PURCHASE_BAD_OWNER;
    }
    if (!Store().Usable()) {
        return VORN_PURCHASE_NO_STORE;
    }
    const Vorn_Item* item = latestItem();
    if (item == nullptr) {
        return VORN_PURCHASE_NO_OFFER;
    }
    const Vorn_Result result = Store().Vorn_Buy(owner, item->id, 0);
    if (storeResult != nullptr) {
        *storeResult = result;
    }
    if (result != VORN_OK) {
        return VORN_PURCHASE_DECLINED;
    }
    service.SetDownloadProgress(0);
    CountInstallStarting();
    if (!StartInstallWorker(item)) {
        CountInstallNotStarted();
        return VORN_PURCHASE_BOUGHT_NOT_INSTALLING;
    }
    return VORN_PURCHASE_BOUGHT;
}

}  // namespace vorn::service

bool VornService::BuyUpgrade(HWND owner) {
    const int32_t outcome = vorn::service::Purchase(
        *this, [] { return Instance()._GetLatestItem(); }, owner, false, nullptr);
    return outcome == VORN_PURCHASE_BOUGHT || outcome == VORN_PURCHASE_BOUGHT_NOT_INSTALLING;
}
