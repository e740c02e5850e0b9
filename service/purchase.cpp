// SPDX-License-Identifier: MIT
// The purchase and the background installation with its progress callback.
#include "VornService.h"
#include "install_state.h"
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

bool VornService::BuyUpgrade(HWND owner) {
    const PurchaseOnThisThread purchase;
    if (purchase.Entry() != vorn::service::PurchaseEntry::kEntered) {
        return false;
    }
    const Vorn_Item* item = _GetLatestItem();
    if (item == nullptr) {
        return false;
    }
    // An offer was found, so the library is bound.
    if (vorn::service::Store().Vorn_Buy(owner, item->id, 0) != VORN_OK) {
        return false;
    }
    SetDownloadProgress(0);
    vorn::service::CountInstallStarting();
    if (!StartInstallWorker(item)) {
        vorn::service::CountInstallNotStarted();
    }
    return true;
}
