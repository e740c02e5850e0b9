/* SPDX-License-Identifier: MIT */
// vorn-reference-host: the reference player window. It shows the upgrade offer, buys it
// only when the user asks (Buy, by mouse or keyboard), words every state for the player's
// user, shows the installation to its end with "Try again" when it stopped, asks before a
// close would cut a purchase or an installation short, and shows the last notification
// that another process posted. Each part is written as a player would write it; see the
// integration guide's six steps.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>

#include "VornService.h"

namespace vorn::reference {

// What the worker thread found out about the offer.
struct OfferFound {
    uint32_t storeError = 0;        // VornService_GetStoreLoadError
    Vorn_Result catalogResult = 0;  // VornService_GetCatalogResult, when there is no offer
    bool hasOffer = false;
    std::wstring title, price, originalPrice, edition;
    bool discounted = false;
};

// The window's own owners: each handle is given back once, by its destructor.
struct WindowDeleter {
    void operator()(HWND window) const { DestroyWindow(window); }
};
struct FontDeleter {
    void operator()(HFONT font) const { DeleteObject(font); }
};
using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDeleter>;
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

class ReferenceHost {
public:
    ReferenceHost() = default;
    ~ReferenceHost();
    ReferenceHost(const ReferenceHost&) = delete;
    ReferenceHost& operator=(const ReferenceHost&) = delete;

    // Runs until the user has closed the window and the work it started is over; the exit
    // code.
    int Run(int showCommand);

private:
    enum class State { kLooking, kNoOffer, kReady, kBuying, kInstalling, kStopped, kInstalled };

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    bool CreateMainWindow(int showCommand);
    void CreateControls();
    void ApplyDpi(UINT dpi);
    void Layout();
    void LookForTheOffer();
    void ShowOffer(const OfferFound& offer);
    void Buy();
    void TryAgain();
    void Poll();
    void ShowInstallation(bool shown);
    void ShowButton(HWND button, bool shown);
    void OnClose();
    bool Ask(const wchar_t* question);
    void ShowAbout();
    void OnNotification(UINT message, WPARAM wParam);
    void SetStatus(const std::wstring& text);
    LRESULT DefaultButton() const;

    UniqueWindow window_;
    UniqueFont font_;  // the controls' font, which outlives their window
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    HWND title_ = nullptr, price_ = nullptr, original_ = nullptr, discount_ = nullptr;
    HWND edition_ = nullptr, buy_ = nullptr, tryAgain_ = nullptr, progressLabel_ = nullptr;
    HWND progress_ = nullptr, percent_ = nullptr, status_ = nullptr, statusBar_ = nullptr;
    State state_ = State::kLooking;
    bool closePending_ = false;
    OfferFound offer_;                            // for About: what the store said
    VornService_Installation installation_ = {};  // the latest snapshot, for About
    std::thread looking_;
};

}  // namespace vorn::reference
