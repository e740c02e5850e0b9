/* SPDX-License-Identifier: MIT */
// vorn-demo --gui: the reference player host. One window that shows the edition note and
// the upgrade offer, buys it only when the user presses Buy, words the purchase's outcome,
// shows the installation to its end with "Try again" when it stopped, and shows the last
// notification that another process posted. Each part is written
// as a player would write it; see the README's "Integrating in six steps".
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <thread>

#include "VornService.h"
#include "win32_owners.h"

namespace vorn::demo {

// What the worker thread found out about the offer.
struct OfferFound {
    uint32_t storeError = 0;    // VornService_GetStoreLoadError
    Vorn_Result catalogResult = 0;  // VornService_GetCatalogResult, when there is no offer
    bool hasOffer = false;
    std::wstring title, price, originalPrice, edition;
    bool discounted = false;
};

class ReferenceHost {
public:
    ReferenceHost() = default;
    ~ReferenceHost();
    ReferenceHost(const ReferenceHost&) = delete;
    ReferenceHost& operator=(const ReferenceHost&) = delete;

    // Runs until the user has closed the window and the work it started is over.
    int Run();

private:
    enum class State { kLooking, kNoOffer, kReady, kBuying, kInstalling, kStopped, kInstalled };

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    bool CreateMainWindow();
    void CreateControls();
    void ApplyDpi(UINT dpi);
    void Layout();
    void LookForTheOffer();
    void ShowOffer(const OfferFound& offer);
    void Buy();
    void TryAgain();
    void Poll();
    void OnClose();
    bool CloseWhileInstalling();
    void OnNotification(UINT message, WPARAM wParam);
    void SetStatus(const std::wstring& text);

    vorn::win32::UniqueWindow window_;
    vorn::win32::UniqueFont font_;  // the controls' font, which outlives their window
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    HWND note_ = nullptr, title_ = nullptr, price_ = nullptr, original_ = nullptr;
    HWND discount_ = nullptr, edition_ = nullptr, buy_ = nullptr, tryAgain_ = nullptr;
    HWND progress_ = nullptr;
    HWND percent_ = nullptr, status_ = nullptr, notification_ = nullptr;
    State state_ = State::kLooking;
    bool closePending_ = false;
    std::thread looking_;
};

}  // namespace vorn::demo
