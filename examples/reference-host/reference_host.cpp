// SPDX-License-Identifier: MIT
#include "reference_host.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "VornService.h"
#include "console_text.h"
#include "host_window.h"
#include "outcome_text.h"

namespace vorn::demo {
namespace {

constexpr wchar_t kWindowClass[] = L"VornReferenceHost";
// Posted by the worker that asked for the offer; lParam: an OfferFound to take over. Kept
// clear of WM_APP + 0x59 and + 0x5A, the DLL's two notifications.
constexpr UINT kOfferFoundMessage = WM_APP + 1;
constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMs = 100;
// The controls' ids, by which tests find them too.
enum ControlId {
    kNoteId = 101, kTitleId, kPriceId, kOriginalId, kDiscountId, kEditionId, kBuyId,
    kProgressId, kPercentId, kStatusId, kNotificationId, kTryAgainId,
};

HMENU Id(ControlId id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

// The layout, in pixels at 96 DPI: scaled to the window's DPI.
constexpr int kMargin = 12;
constexpr int kWidth = 440;
constexpr int kButtonWidth = 96;
constexpr int kPercentWidth = 52;

void SetText(HWND control, const std::wstring& text) { SetWindowTextW(control, text.c_str()); }

// The system's message font at `dpi`.
HFONT CreateMessageFont(UINT dpi) {
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi)) {
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
        metrics.lfMessageFont.lfHeight =
            MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), GetDpiForSystem());
    }
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

int LineHeight(HWND window, HFONT font) {
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return metrics.tmHeight + metrics.tmExternalLeading;
}

// What a player asks before it shows an offer: on a worker thread, since every query asks
// the store until an offer is found, and the first one loads Vorn.dll.
std::unique_ptr<OfferFound> AskForTheOffer() {
    auto offer = std::make_unique<OfferFound>();
    offer->storeError = VornService_GetStoreLoadError();
    offer->hasOffer = offer->storeError == 0 && VornService_HasOffer() != 0;
    if (!offer->hasOffer && offer->storeError == 0) {
        offer->catalogResult = VornService_GetCatalogResult();  // no offer, or a store error
    }
    if (offer->hasOffer) {
        const wchar_t* title = VornService_GetValue(L"title");
        const wchar_t* edition = VornService_GetValue(L"edition");
        offer->title = title != nullptr ? title : L"";
        offer->edition = edition != nullptr ? edition : L"";
        offer->price = vorn::c::Price();
        offer->originalPrice = vorn::c::OriginalPrice();
        offer->discounted = VornService_IsDiscounted() != 0;
    }
    return offer;
}

}  // namespace

ReferenceHost::~ReferenceHost() {
    if (looking_.joinable()) {
        looking_.join();
    }
    window_.reset();
}

int ReferenceHost::Run() {
    if (!CreateMainWindow()) {
        return 1;
    }
    // At start-up, and again whenever the window becomes active (WM_ACTIVATE): with several
    // instances of the player the active one holds the slot.
    StoreHostWindow(window_.get());
    LookForTheOffer();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

bool ReferenceHost::CreateMainWindow() {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    window_.reset(CreateHostWindow(kWindowClass, WindowProc,
                                   WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                   kWidth, 300, this));
    if (!window_) {
        return false;
    }
    CreateControls();
    ApplyDpi(GetDpiForWindow(window_.get()));
    ShowWindow(window_.get(), SW_SHOWNORMAL);
    UpdateWindow(window_.get());
    return true;
}

void ReferenceHost::CreateControls() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    const auto label = [&](ControlId id, const wchar_t* text) {
        return CreateWindowExW(0, L"STATIC", text, WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 0, 0, 0,
                               0, window_.get(), Id(id), instance, nullptr);
    };
    note_ = label(kNoteId, IsNoUpsell()
                      ? L"IsNoUpsell is true: this edition has upgrade offers switched off, and a "
                        L"player that respects it hides its upgrade entry. This sample goes on "
                        L"as a player that shows offers would."
                      : L"IsNoUpsell is false: upgrade offers are on.");
    title_ = label(kTitleId, L"Looking for an upgrade...");
    price_ = label(kPriceId, L"");
    original_ = label(kOriginalId, L"");
    discount_ = label(kDiscountId, L"");
    edition_ = label(kEditionId, L"");
    buy_ = CreateWindowExW(0, L"BUTTON", L"Buy", WS_CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0,
                           0, 0, window_.get(), Id(kBuyId),
                           instance, nullptr);
    tryAgain_ = CreateWindowExW(0, L"BUTTON", L"Try again", WS_CHILD | WS_TABSTOP, 0, 0, 0, 0,
                                window_.get(), Id(kTryAgainId), instance, nullptr);
    progress_ = CreateWindowExW(0, PROGRESS_CLASSW, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                                window_.get(), Id(kProgressId), instance, nullptr);
    SendMessageW(progress_, PBM_SETRANGE32, 0, 100);
    percent_ = label(kPercentId, L"0 %");
    status_ = label(kStatusId, L"");
    notification_ = label(kNotificationId, L"Last notification: none");
}

// The message font and the layout for `dpi`, at start-up and at each WM_DPICHANGED.
void ReferenceHost::ApplyDpi(UINT dpi) {
    dpi_ = dpi != 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
    vorn::win32::UniqueFont font(CreateMessageFont(dpi_));
    for (HWND control = GetWindow(window_.get(), GW_CHILD); control != nullptr;
         control = GetWindow(control, GW_HWNDNEXT)) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    }
    font_ = std::move(font);  // the controls use the new font: the old one goes
    Layout();
}

void ReferenceHost::Layout() {
    const auto scaled = [this](int pixels) { return MulDiv(pixels, static_cast<int>(dpi_), 96); };
    const int line = LineHeight(window_.get(), font_.get());
    const int margin = scaled(kMargin);
    const int width = scaled(kWidth) - 2 * margin;
    int y = margin;
    const auto place = [&](HWND control, int x, int w, int lines) {
        MoveWindow(control, x, y, w, lines * line, TRUE);
    };
    place(note_, margin, width, 3);
    y += 3 * line + line / 2;
    for (HWND row : {title_, price_, original_, discount_, edition_}) {
        place(row, margin, width, 1);
        y += line + line / 4;
    }
    y += line / 4;
    MoveWindow(buy_, margin, y, scaled(kButtonWidth), line * 7 / 4, TRUE);
    MoveWindow(tryAgain_, margin, y, scaled(kButtonWidth), line * 7 / 4, TRUE);  // in Buy's place
    y += line * 7 / 4 + line / 2;
    const int percentWidth = scaled(kPercentWidth);
    MoveWindow(progress_, margin, y, width - percentWidth - margin / 2, line, TRUE);
    MoveWindow(percent_, margin + width - percentWidth, y, percentWidth, line, TRUE);
    y += line + line / 2;
    place(status_, margin, width, 2);
    y += 2 * line + line / 4;
    place(notification_, margin, width, 1);
    y += line + margin;
    RECT frame = {0, 0, scaled(kWidth), y};
    AdjustWindowRectExForDpi(&frame, GetWindowLongW(window_.get(), GWL_STYLE), FALSE, 0, dpi_);
    SetWindowPos(window_.get(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ReferenceHost::LookForTheOffer() {
    HWND window = window_.get();
    looking_ = std::thread([window] {
        std::unique_ptr<OfferFound> offer = AskForTheOffer();
        if (PostMessageW(window, kOfferFoundMessage, 0, reinterpret_cast<LPARAM>(offer.get()))) {
            offer.release();  // the window procedure takes it over
        }
    });
}

void ReferenceHost::ShowOffer(const OfferFound& offer) {
    if (!offer.hasOffer) {
        state_ = State::kNoOffer;
        SetText(title_, NoOfferText(offer.storeError, offer.catalogResult));
        return;
    }
    state_ = State::kReady;
    SetText(title_, offer.title);
    SetText(price_, L"Price: " + offer.price);
    SetText(original_, L"Original price: " + offer.originalPrice);
    SetText(discount_, offer.discounted ? L"Discounted: yes" : L"Discounted: no");
    SetText(edition_, L"Edition: " + (offer.edition.empty() ? L"(none)" : offer.edition));
    SetStatus(L"Ready to buy.");
    ShowWindow(buy_, SW_SHOW);
}

// The purchase runs on this thread and pumps its messages: while it runs, Buy is disabled,
// and nothing the window procedure does may end the program or buy again.
void ReferenceHost::Buy() {
    if (state_ != State::kReady) {
        return;
    }
    state_ = State::kBuying;
    EnableWindow(buy_, FALSE);
    SetStatus(L"Waiting for the store to complete the purchase...");
    Vorn_Result storeResult = VORN_OK;
    const int32_t outcome = VornService_Purchase(window_.get(), &storeResult);
    if (outcome != VORN_PURCHASE_BOUGHT && outcome != VORN_PURCHASE_BOUGHT_NOT_INSTALLING) {
        state_ = State::kReady;
        if (closePending_) {
            DestroyWindow(window_.get());
            return;
        }
        const bool again = outcome == VORN_PURCHASE_DECLINED;  // the others would refuse again
        SetStatus(PurchaseText(outcome, storeResult) + (again ? L" You can buy again." : L""));
        EnableWindow(buy_, again);
        return;
    }
    ShowWindow(buy_, SW_HIDE);  // bought: only its installation may be tried again
    state_ = State::kInstalling;
    SetStatus(closePending_ ? L"Installing... The window closes when the installation is over."
                            : L"Installing...");
    // Polled while the window is open: a library may still report after its Vorn_Install
    // returned, which can turn a stop into an installed upgrade.
    SetTimer(window_.get(), kPollTimer, kPollMs, nullptr);
}

void ReferenceHost::TryAgain() {
    if (state_ != State::kStopped) {
        return;
    }
    ShowWindow(tryAgain_, SW_HIDE);
    if (!VornService_InstallAgain()) {
        SetStatus(L"The installation could not be tried again. Please try again later.");
        state_ = State::kInstalled;  // nothing left to offer in this process
        return;
    }
    state_ = State::kInstalling;
    SetStatus(L"Installing again...");
}

// Shows the latest installation; its state and percent come from one snapshot.
void ReferenceHost::Poll() {
    const VornService_Installation installation = vorn::c::Installation();
    const int32_t shown = installation.percent < 0 ? 0 : installation.percent > 100 ? 100 : installation.percent;
    SendMessageW(progress_, PBM_SETPOS, static_cast<WPARAM>(shown), 0);
    SetText(percent_, std::to_wstring(installation.percent) + L" %");
    const Stage stage = StageOf(installation);
    if (state_ == State::kInstalled || (state_ == State::kStopped && stage == Stage::kStopped)) {
        return;
    }
    if (stage == Stage::kGoing) {
        if (state_ == State::kInstalling && !closePending_) {
            SetStatus(InstallationText(installation));
        }
        return;
    }
    if (stage == Stage::kInstalled) {
        state_ = State::kInstalled;  // also when a late record completes a stopped one
        ShowWindow(tryAgain_, SW_HIDE);
        SetStatus(InstallationText(installation));
    } else {
        state_ = State::kStopped;
        SetStatus(InstallationText(installation) + L" You can try again.");
        ShowWindow(tryAgain_, SW_SHOW);
    }
    if (closePending_) {
        DestroyWindow(window_.get());
    }
}

// A close during the purchase waits for it (the store's dialogs run on this thread), and
// then for the installation it started. A close during an installation asks first: the
// installation runs in this process and ends with it.
void ReferenceHost::OnClose() {
    if (state_ == State::kBuying) {
        closePending_ = true;
        SetStatus(L"The window closes when the purchase is over.");
        return;
    }
    if (state_ == State::kInstalling && (closePending_ || !CloseWhileInstalling())) {
        return;
    }
    DestroyWindow(window_.get());
}

bool ReferenceHost::CloseWhileInstalling() {
    return MessageBoxW(window_.get(),
                       L"The upgrade is still being installed. If you close now, the "
                       L"installation stops and the upgrade is not installed.\n\nClose anyway?",
                       L"Quillo - upgrade offer", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

void ReferenceHost::OnNotification(UINT message, WPARAM wParam) {
    // The codes are the host's own: this sample gives them no meaning.
    char number[16];
    std::snprintf(number, sizeof(number), "0x%04X", message);
    const std::string what = message == VORN_WM_UPGRADE_EVENT
                                 ? "upgrade event " + std::to_string(static_cast<int32_t>(wParam))
                                 : std::string("unsupported type");
    PrintLine(std::string("notification: message ") + number + ", " + what);
    SetText(notification_, L"Last notification: message " +
                               std::wstring(number, number + std::strlen(number)) + L", " +
                               std::wstring(what.begin(), what.end()));
}

void ReferenceHost::SetStatus(const std::wstring& text) { SetText(status_, text); }

LRESULT CALLBACK ReferenceHost::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* host = reinterpret_cast<ReferenceHost*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (host == nullptr || !host->window_.get()) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return host->Handle(message, wParam, lParam);
}

LRESULT ReferenceHost::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kOfferFoundMessage: {
        const std::unique_ptr<OfferFound> offer(reinterpret_cast<OfferFound*>(lParam));
        ShowOffer(*offer);
        return 0;
    }
    case VORN_WM_UPGRADE_EVENT:
    case VORN_WM_UNSUPPORTED_TYPE:
        OnNotification(message, wParam);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kBuyId && HIWORD(wParam) == BN_CLICKED) {
            Buy();
        } else if (LOWORD(wParam) == kTryAgainId && HIWORD(wParam) == BN_CLICKED) {
            TryAgain();
        }
        return 0;
    case WM_TIMER:
        Poll();
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            SetVornHwnd(window_.get());
        }
        break;
    case WM_DPICHANGED: {
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window_.get(), nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        ApplyDpi(HIWORD(wParam));
        return 0;
    }
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;  // the session ends: let it, even during an installation, which ends too
    case WM_ENDSESSION:
        return 0;  // the process is ended after this; nothing of ours outlives it
    case WM_DESTROY:
        // Hand the slot back, unless another instance has stored its window meanwhile.
        VornService_ClearHwnd(window_.get());
        KillTimer(window_.get(), kPollTimer);
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        return DefWindowProcW(window_.release(), message, wParam, lParam);  // it is gone
    default:
        break;
    }
    return DefWindowProcW(window_.get(), message, wParam, lParam);
}

}  // namespace vorn::demo
