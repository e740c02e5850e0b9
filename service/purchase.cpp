// SPDX-License-Identifier: MIT
// The purchase and the background installation with its progress callback.
#include "VornService.h"
#include "install_state.h"
#include "installation.h"
#include "purchase.h"
#include "purchase_marks.h"
#include "store_library.h"
#include "win32_owners.h"

namespace {

// The purchase library may call an attempt's callback until its Vorn_Install returns, and
// after, also once the host has freed the DLL: the DLL stays loaded until the process ends
// (dll_main.cpp). The parameter is the attempt's number.
DWORD WINAPI InstallWorker(void* parameter) {
    const vorn::service::Attempt attempt =
        vorn::service::AttemptOf(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(parameter)));
    alignas(8) unsigned char scratch[8];
    const Vorn_Result result = vorn::service::Store().Vorn_Install(
        attempt.itemId, L"downloadEXE", 0, 0, 0, attempt.callback, scratch);
    vorn::service::AttemptReturned(attempt.serial, result);
    if (attempt.first) {
        vorn::service::CountInstallEnded(result);
    } else {
        vorn::service::CountRetryEnded(result);
    }
    return 0;
}

// Starts a detached InstallWorker for the attempt; false when it could not be started,
// and then the attempt is recorded as never started.
bool StartInstallWorker(const vorn::service::Attempt& attempt) {
    const vorn::win32::UniqueHandle thread(CreateThread(
        nullptr, 0, InstallWorker, reinterpret_cast<void*>(static_cast<uintptr_t>(attempt.serial)), 0, nullptr));
    if (!thread) {
        vorn::service::AttemptNotStarted(attempt.serial);
    }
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
    if (!StartInstallWorker(BeginPurchasedInstallation(item))) {
        CountInstallNotStarted();
        return VORN_PURCHASE_BOUGHT_NOT_INSTALLING;
    }
    return VORN_PURCHASE_BOUGHT;
}

int32_t InstallAgain() {
    Attempt attempt;
    if (!BeginAnotherAttempt(&attempt)) {
        return 0;
    }
    VornService::Instance().SetDownloadProgress(0);
    return StartInstallWorker(attempt) ? 1 : 0;
}

}  // namespace vorn::service

bool VornService::BuyUpgrade(HWND owner) {
    const int32_t outcome = vorn::service::Purchase(
        *this, [] { return Instance()._GetLatestItem(); }, owner, false, nullptr);
    return outcome == VORN_PURCHASE_BOUGHT || outcome == VORN_PURCHASE_BOUGHT_NOT_INSTALLING;
}
