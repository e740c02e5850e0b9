// The purchase and the background installation with its progress callback.
#include "VornService.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

HMODULE ThisModule() { return reinterpret_cast<HMODULE>(&__ImageBase); }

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

// Runs on a thread of its own that holds a reference on this module, taken by the thread's
// starter: the purchase library may call OnInstallProgress until Vorn_Install returns,
// even after the host has freed the DLL. The reference is dropped as the thread ends.
DWORD WINAPI InstallWorker(void* parameter) {
    const auto* item = static_cast<const Vorn_Item*>(parameter);
    if (item != nullptr) {
        alignas(8) unsigned char scratch[8];
        Vorn_Install(item->id, L"downloadEXE", 0, 0, 0, OnInstallProgress, scratch);
    }
    FreeLibraryAndExitThread(ThisModule(), 0);
}

// Starts a detached InstallWorker for `item`. Nothing is reported when that fails.
void StartInstallWorker(const Vorn_Item* item) {
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(&InstallWorker), &self)) {
        return;
    }
    HANDLE thread = CreateThread(nullptr, 0, InstallWorker, const_cast<Vorn_Item*>(item), 0, nullptr);
    if (thread == nullptr) {
        FreeLibrary(self);
        return;
    }
    CloseHandle(thread);
}

}  // namespace

bool VornService::BuyUpgrade(HWND owner) {
    const Vorn_Item* item = _GetLatestItem();
    if (item == nullptr) {
        return false;
    }
    if (Vorn_Buy(owner, item->id, 0) != VORN_OK) {
        return false;
    }
    SetDownloadProgress(0);
    StartInstallWorker(item);
    return true;
}
