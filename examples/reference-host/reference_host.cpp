// SPDX-License-Identifier: MIT
#include "reference_host.h"

#include <commctrl.h>

#include <cstdio>
#include <utility>

#include "outcome_text.h"
#include "resource.h"

namespace vorn::reference {
namespace {

using vorn::demo::InstallationText;
using vorn::demo::NoOfferText;
using vorn::demo::PurchaseText;
using vorn::demo::Stage;
using vorn::demo::StageOf;

constexpr wchar_t kWindowClass[] = L"VornReferenceHost";
constexpr wchar_t kCaption[] = L"Quillo - upgrade offer";
// Posted by the worker that asked for the offer; lParam: an OfferFound to take over. Kept
// clear of WM_APP + 0x59 and + 0x5A, the DLL's two notifications.
constexpr UINT kOfferFoundMessage = WM_APP + 1;
constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMs = 100;
// The controls' ids, by which tests find them too.
enum ControlId {
    kTitleId = 102, kPriceId, kOriginalId, kDiscountId, kEditionId, kBuyId, kProgressId,
    kPercentId, kStatusId, kStatusBarId = 111, kTryAgainId, kProgressLabelId,
};
// The status bar's parts: the store, the last notification.
enum StatusPart { kStorePart, kNotificationPart };

HMENU Id(ControlId id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

// The layout, in pixels at 96 DPI: scaled to the window's DPI.
constexpr int kMargin = 12;
constexpr int kWidth = 440;
constexpr int kButtonWidth = 96;
constexpr int kPercentWidth = 52;

void SetText(HWND control, const std::wstring& text) { SetWindowTextW(control, text.c_str()); }

void SetPart(HWND statusBar, StatusPart part, const std::wstring& text) {
    SendMessageW(statusBar, SB_SETTEXTW, part, reinterpret_cast<LPARAM>(text.c_str()));
}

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

// The store as the status bar names it.
std::wstring StoreState(const OfferFound& offer) {
    if (offer.storeError != 0) {
        return L"Store: not available";
    }
    return offer.catalogResult != VORN_OK ? L"Store: not reachable" : L"Store: connected";
}

}  // namespace

ReferenceHost::~ReferenceHost() {
    if (looking_.joinable()) {
        looking_.join();
    }
    window_.reset();
}

int ReferenceHost::Run(int showCommand) {
    if (!CreateMainWindow(showCommand)) {
        return 1;
    }
    // At start-up, and again whenever the window becomes active (WM_ACTIVATE): with several
    // instances of the player the active one holds the slot.
    SetVornHwnd(window_.get());
    LookForTheOffer();
    HACCEL keys = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_ACCELERATORS));
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // F1 for About; then the dialog manager gives the window what users expect of it:
        // Tab between the buttons, Enter for the default one, Alt and the underlined letter.
        if (window_ && (TranslateAcceleratorW(window_.get(), keys, &msg) ||
                        IsDialogMessageW(window_.get(), &msg))) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

bool ReferenceHost::CreateMainWindow(int showCommand) {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);
    // WS_EX_CONTROLPARENT: Tab reaches the buttons. The menu is the resources'.
    window_.reset(CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, kCaption,
                                  WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                  CW_USEDEFAULT, CW_USEDEFAULT, kWidth, 300, nullptr,
                                  LoadMenuW(instance, MAKEINTRESOURCEW(IDR_MAIN_MENU)), instance, this));
    if (!window_) {
        return false;
    }
    // A notifier that runs without elevation reaches an elevated player too.
    ChangeWindowMessageFilterEx(window_.get(), VORN_WM_UPGRADE_EVENT, MSGFLT_ALLOW, nullptr);
    ChangeWindowMessageFilterEx(window_.get(), VORN_WM_UNSUPPORTED_TYPE, MSGFLT_ALLOW, nullptr);
    CreateControls();
    ApplyDpi(GetDpiForWindow(window_.get()));
    // The underlined letters and the focus rectangle from the start, not only after Alt.
    SendMessageW(window_.get(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL | UISF_HIDEFOCUS), 0);
    ShowWindow(window_.get(), showCommand);
    UpdateWindow(window_.get());
    return true;
}

void ReferenceHost::CreateControls() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    HWND parent = window_.get();
    const auto label = [&](ControlId id, const wchar_t* text) {
        return CreateWindowExW(0, L"STATIC", text, WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 0, 0, 0,
                               0, parent, Id(id), instance, nullptr);
    };
    const auto button = [&](ControlId id, const wchar_t* text, DWORD style) {
        return CreateWindowExW(0, L"BUTTON", text, WS_CHILD | WS_TABSTOP | style, 0, 0, 0, 0,
                               parent, Id(id), instance, nullptr);
    };
    title_ = label(kTitleId, L"Checking for an upgrade...");
    price_ = label(kPriceId, L"");
    original_ = label(kOriginalId, L"");
    discount_ = label(kDiscountId, L"");
    edition_ = label(kEditionId, L"");
    // Buy and Try again share a place; only one shows at a time, and it is the default.
    buy_ = button(kBuyId, L"&Buy", BS_DEFPUSHBUTTON);
    tryAgain_ = button(kTryAgainId, L"&Try again", BS_DEFPUSHBUTTON);
    // The label before the bar is its name for a screen reader, as its window text is.
    progressLabel_ = label(kProgressLabelId, L"Installation progress");
    progress_ = CreateWindowExW(0, PROGRESS_CLASSW, L"Installation progress", WS_CHILD, 0, 0, 0, 0,
                                parent, Id(kProgressId), instance, nullptr);
    SendMessageW(progress_, PBM_SETRANGE32, 0, 100);
    percent_ = label(kPercentId, L"0 %");
    status_ = label(kStatusId, L"");
    statusBar_ = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                                 parent, Id(kStatusBarId), instance, nullptr);
    SetPart(statusBar_, kStorePart, L"Store: checking...");
    SetPart(statusBar_, kNotificationPart, L"");
    ShowInstallation(false);  // no bar where there is no installation
}

// The message font and the layout for `dpi`, at start-up and at each WM_DPICHANGED.
void ReferenceHost::ApplyDpi(UINT dpi) {
    dpi_ = dpi != 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
    UniqueFont font(CreateMessageFont(dpi_));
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
    const auto place = [&](HWND control, int lines) {
        MoveWindow(control, margin, y, width, lines * line, TRUE);
        y += lines * line + line / 4;
    };
    for (HWND row : {title_, price_, original_, discount_, edition_}) {
        place(row, 1);
    }
    y += line / 4;
    for (HWND button : {buy_, tryAgain_}) {
        MoveWindow(button, margin, y, scaled(kButtonWidth), line * 7 / 4, TRUE);
    }
    y += line * 7 / 4 + line / 2;
    place(progressLabel_, 1);
    const int percentWidth = scaled(kPercentWidth);
    MoveWindow(progress_, margin, y, width - percentWidth - margin / 2, line, TRUE);
    MoveWindow(percent_, margin + width - percentWidth, y, percentWidth, line, TRUE);
    y += line + line / 2;
    place(status_, 2);
    SendMessageW(statusBar_, WM_SIZE, 0, 0);  // it places itself at the bottom
    RECT bar = {};
    GetWindowRect(statusBar_, &bar);
    const int parts[] = {scaled(kWidth) / 2, -1};
    SendMessageW(statusBar_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
    RECT frame = {0, 0, scaled(kWidth), y + margin / 2 + (bar.bottom - bar.top)};
    AdjustWindowRectExForDpi(&frame, GetWindowLongW(window_.get(), GWL_STYLE), TRUE,
                             GetWindowLongW(window_.get(), GWL_EXSTYLE), dpi_);
    SetWindowPos(window_.get(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(statusBar_, WM_SIZE, 0, 0);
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
    offer_ = offer;
    SetPart(statusBar_, kStorePart, StoreState(offer));
    if (!offer.hasOffer) {
        state_ = State::kNoOffer;
        SetText(title_, NoOfferText(offer.storeError, offer.catalogResult));
        return;
    }
    state_ = State::kReady;
    SetText(title_, offer.title);
    SetText(price_, L"Price: " + offer.price);
    SetText(original_, offer.discounted ? L"Regular price: " + offer.originalPrice : L"");
    SetText(discount_, offer.discounted ? L"On sale now" : L"");
    SetText(edition_, offer.edition.empty() ? L"" : L"Edition: " + offer.edition);
    SetStatus(L"Press Buy to upgrade.");
    ShowButton(buy_, true);
}

// The purchase runs on this thread and pumps its messages: while it runs, Buy is disabled,
// and nothing the window procedure does may end the program or buy again.
void ReferenceHost::Buy() {
    if (state_ != State::kReady) {
        return;
    }
    state_ = State::kBuying;
    EnableWindow(buy_, FALSE);
    SetStatus(L"Completing your purchase with the store...");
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
        if (again) {
            SetFocus(buy_);
        }
        return;
    }
    ShowButton(buy_, false);  // bought: only its installation may be tried again
    state_ = State::kInstalling;
    ShowInstallation(true);
    SetStatus(closePending_ ? L"The window closes when the installation is over."
                            : L"Installing the upgrade...");
    // Polled while the window is open: a library may still report after its Vorn_Install
    // returned, which can turn a stop into an installed upgrade.
    SetTimer(window_.get(), kPollTimer, kPollMs, nullptr);
}

void ReferenceHost::TryAgain() {
    if (state_ != State::kStopped) {
        return;
    }
    ShowButton(tryAgain_, false);
    if (!VornService_InstallAgain()) {
        SetStatus(L"The installation could not be tried again. Please try again later.");
        state_ = State::kInstalled;  // nothing left to offer in this process
        return;
    }
    state_ = State::kInstalling;
    SetStatus(L"Installing the upgrade again...");
}

// Shows the latest installation; its state and percent come from one snapshot.
void ReferenceHost::Poll() {
    installation_ = vorn::c::Installation();
    const int32_t percent = installation_.percent;
    SendMessageW(progress_, PBM_SETPOS, static_cast<WPARAM>(percent < 0 ? 0 : percent > 100 ? 100 : percent), 0);
    SetText(percent_, std::to_wstring(percent) + L" %");
    const Stage stage = StageOf(installation_);
    if (state_ == State::kInstalled || (state_ == State::kStopped && stage == Stage::kStopped)) {
        return;
    }
    if (stage == Stage::kGoing) {
        // A stop is told once it has held: until then a late record may still complete it.
        if (state_ == State::kInstalling && !closePending_) {
            SetStatus(installation_.state == VORN_INSTALL_STOPPED
                          ? L"Installing the upgrade... " + std::to_wstring(percent) + L" %"
                          : InstallationText(installation_));
        }
        return;
    }
    if (stage == Stage::kInstalled) {
        state_ = State::kInstalled;  // also when a late record completes a stopped one
        ShowButton(tryAgain_, false);
        SetStatus(InstallationText(installation_));
    } else {
        state_ = State::kStopped;
        SetStatus(InstallationText(installation_) + L" You can try again.");
        ShowButton(tryAgain_, true);
    }
    if (closePending_) {
        DestroyWindow(window_.get());
    }
}

void ReferenceHost::ShowInstallation(bool shown) {
    for (HWND control : {progressLabel_, progress_, percent_}) {
        ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
    }
}

// A button shown takes the focus, so that Enter and Space press it; one hidden gives the
// focus back to the window.
void ReferenceHost::ShowButton(HWND button, bool shown) {
    const bool hadFocus = GetFocus() == button;
    ShowWindow(button, shown ? SW_SHOW : SW_HIDE);
    if (shown) {
        EnableWindow(button, TRUE);
        SetFocus(button);
    } else if (hadFocus) {
        SetFocus(window_.get());
    }
}

// Enter presses whichever of Buy and Try again shows.
LRESULT ReferenceHost::DefaultButton() const {
    const ControlId id = IsWindowVisible(tryAgain_) ? kTryAgainId : kBuyId;
    return MAKELRESULT(id, DC_HASDEFID);
}

// A close during the purchase waits for it, if the user agrees (the store's dialogs run on
// this thread), and then for the installation it started. A close during an installation
// asks first: the installation runs in this process and ends with it.
void ReferenceHost::OnClose() {
    if (closePending_) {
        return;
    }
    if (state_ == State::kBuying) {
        if (Ask(L"A purchase is in progress. Close the window when it is over?")) {
            closePending_ = true;
            SetStatus(L"The window closes when the purchase is over.");
        }
        return;
    }
    if (state_ == State::kInstalling &&
        !Ask(L"The upgrade is still being installed. If you close now, the installation stops "
             L"and the upgrade is not installed.\n\nClose anyway?")) {
        return;
    }
    DestroyWindow(window_.get());
}

// OK or Cancel (Esc); true for OK.
bool ReferenceHost::Ask(const wchar_t* question) {
    return MessageBoxW(window_.get(), question, kCaption, MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) == IDOK;
}

// The DLL's version and what the store said, where a user who reports a problem finds it.
void ReferenceHost::ShowAbout() {
    const uint32_t version = VornService_GetVersion();
    std::wstring text = L"Quillo upgrade offer\n\nVornService.dll " + std::to_wstring(version >> 16) + L"." +
                        std::to_wstring((version >> 8) & 0xFF) + L"." + std::to_wstring(version & 0xFF) + L"\n";
    if (state_ == State::kLooking) {
        text += L"Store: still checking";
    } else if (offer_.storeError != 0) {
        text += L"Store: not available (Vorn.dll could not be loaded: error " +
                std::to_wstring(offer_.storeError) + L")";
    } else {
        text += L"Store: " + vorn::c::StorePath() + L" (catalog answered with code " +
                std::to_wstring(offer_.catalogResult) + L")";
    }
    if (installation_.state != VORN_INSTALL_NONE) {
        text += L"\nInstallation: attempt " + std::to_wstring(installation_.attempts) + L", result " +
                std::to_wstring(installation_.result);
    }
    if (IsNoUpsell()) {
        text += L"\n\nThis edition has upgrade offers switched off; this sample shows them anyway.";
    }
    MessageBoxW(window_.get(), text.c_str(), L"About Quillo upgrade offer", MB_OK | MB_ICONINFORMATION);
}

void ReferenceHost::OnNotification(UINT message, WPARAM wParam) {
    // The codes are the player's own: this sample gives them no meaning.
    const std::wstring what = message == VORN_WM_UPGRADE_EVENT
                                  ? L"upgrade event " + std::to_wstring(static_cast<int32_t>(wParam))
                                  : std::wstring(L"unsupported type");
    SetPart(statusBar_, kNotificationPart, L"Last notification: " + what);
    // For the one who started the player with its output taken (a script, a test): a line.
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output != nullptr && output != INVALID_HANDLE_VALUE) {
        char line[64];
        const int length = std::snprintf(line, sizeof(line), "notification: message 0x%04X, %ls\n", message, what.c_str());
        DWORD written = 0;
        WriteFile(output, line, static_cast<DWORD>(length), &written, nullptr);
    }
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
    case DM_GETDEFID:
        return DefaultButton();
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kBuyId: Buy(); return 0;
        case kTryAgainId: TryAgain(); return 0;
        case IDM_ABOUT: ShowAbout(); return 0;
        case IDM_EXIT: OnClose(); return 0;
        default: return 0;
        }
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

}  // namespace vorn::reference
