/* SPDX-License-Identifier: MIT */
// vorn-demo --gui: the reference player host. One window that shows the edition note and
// the upgrade offer, buys it only when the user presses Buy, shows the installation to its
// end, and shows the last notification that another process posted. Each part is written
// as a player would write it; see the README's "Integrating in six steps".
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <thread>

#include "win32_owners.h"

namespace vorn::demo {

// What the worker thread found out about the offer.
struct OfferFound {
    uint32_t storeError = 0;  // VornService_GetStoreLoadError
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
    enum class State { kLooking, kNoStore, kNoOffer, kReady, kBuying, kInstalling, kEnded };

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    bool CreateMainWindow();
    void CreateControls();
    void ApplyDpi(UINT dpi);
    void Layout();
    void LookForTheOffer();
    void ShowOffer(const OfferFound& offer);
    void Buy();
    void Poll();
    void OnClose();
    void OnNotification(UINT message, WPARAM wParam);
    void SetStatus(const std::wstring& text);

    vorn::win32::UniqueWindow window_;
    vorn::win32::UniqueFont font_;  // the controls' font, which outlives their window
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    HWND note_ = nullptr, title_ = nullptr, price_ = nullptr, original_ = nullptr;
    HWND discount_ = nullptr, edition_ = nullptr, buy_ = nullptr, progress_ = nullptr;
    HWND percent_ = nullptr, status_ = nullptr, notification_ = nullptr;
    State state_ = State::kLooking;
    bool closePending_ = false;
    std::thread looking_;
};

}  // namespace vorn::demo
