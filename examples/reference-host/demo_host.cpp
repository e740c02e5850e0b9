// SPDX-License-Identifier: MIT
#include "demo_host.h"

#include <cstdio>
#include <string>
#include <utility>

#include "VornService.h"
#include "console_text.h"
#include "host_window.h"
#include "module_path.h"
#include "process_start.h"

namespace vorn::demo {
namespace {

// Shows the upgrade offer on the console, buys it if asked to, and follows the installation until
// it is over. Run does the set-up in a fixed order on one thread: window, service, offer,
// purchase, notifier processes, and last the timer. From then on each tick travels from WindowProc
// through Handle to OnTick, which leaves the message loop once neither an installation nor a
// notifier is still awaited. Buy and the polls share installing_, purchases_, lastPercent_ and
// lastChange_, while purchaseFailed_ decides the exit code.
constexpr wchar_t kWindowClass[] = L"VornDemoHost";
constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMs = 50;

}  // namespace

DemoHost::DemoHost(const Options& options) : options_(options) {}

// Waits for the notifiers one after another, up to 10 seconds each, so three that hang can delay
// the exit by 30 seconds. After a normal run they have already ended and the waits return at once.
DemoHost::~DemoHost() {
    for (const vorn::win32::UniqueHandle& notifier : notifiers_) {
        WaitForSingleObject(notifier.get(), 10000);
    }
}

int DemoHost::Run() {
    if (!CreateMainWindow()) {
        return 1;
    }
    StoreHostWindow(window_.get());
    PrintLine(std::string("edition: IsNoUpsell = ") + (IsNoUpsell() ? "true (upgrade offers are switched off)" : "false"));
    PrintLine("InitVorn: " + std::to_string(VornService::Instance().InitVorn()));
    PrintOffer();
    if (options_.buy) {
        Buy();
    }
    StartNotifiers();
    // Restarts the quiet period, so that the time spent on starting notifiers does not count as
    // time without progress.
    lastChange_ = GetTickCount64();
    SetTimer(window_.get(), kPollTimer, kPollMs, nullptr);

    MSG msg;
    // GetMessageW returns 0 for WM_QUIT and -1 for an error; comparing with > 0 ends the loop on
    // both.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return purchaseFailed_ ? 1 : 0;
}

bool DemoHost::CreateMainWindow() {
    window_.reset(CreateHostWindow(kWindowClass, WindowProc, WS_OVERLAPPEDWINDOW, 460, 300, this));
    return static_cast<bool>(window_);
}

void DemoHost::PrintOffer() {
    VornService& service = VornService::Instance();
    // The title stands for the whole offer: when it is null, neither the prices nor the requested
    // keys are asked for.
    const wchar_t* title = service.GetValue(L"title");
    if (title == nullptr) {
        PrintLine("offer: none (no \"Quillo Pro N\" item in the catalog's VersionUpgrade categories)");
        return;
    }
    const std::wstring price = service.GetPrice();
    const std::wstring original = service.GetOriginalPrice();
    const bool discounted = service.IsDiscounted();
    PrintLine("offer: " + Utf8(title));
    PrintLine("  price:          " + Utf8(price));
    PrintLine("  original price: " + Utf8(original));
    PrintLine(std::string("  discounted:     ") + (discounted ? "yes" : "no"));
    for (const std::wstring& key : options_.keys) {
        const wchar_t* value = service.GetValue(key.c_str());
        PrintLine("  " + Utf8(key) + ": " + (value != nullptr ? Utf8(value) : "(none)"));
    }
}

void DemoHost::StartNotifiers() {
    // The quotes keep a folder with spaces in one piece. The arguments are appended as they are,
    // so one --run-notifier string can carry several of them.
    const std::wstring program = L"\"" + vorn::common::ExecutableFolder() + L"vorn-notify.exe\" ";
    for (const std::wstring& args : options_.notifiers) {
        PrintLine("starting: vorn-notify " + Utf8(args));
        vorn::win32::UniqueProcess notifier = vorn::common::StartProcess(program + args);
        if (!notifier.process) {
            std::fprintf(stderr, "vorn-demo: cannot start vorn-notify (error %lu)\n", GetLastError());
            // A notifier that does not start is reported and skipped; the exit code stays as it
            // was.
            continue;
        }
        notifiers_.push_back(std::move(notifier.process));
    }
}

void DemoHost::Buy() {
    if (installing_) {
        return;
    }
    PrintLine("purchase: BuyUpgrade with the host window as owner...");
    if (!VornService::Instance().BuyUpgrade(window_.get())) {
        PrintLine("purchase: did not go through (no offer, or the purchase failed)");
        purchaseFailed_ = true;
        return;
    }
    // Counts the purchases that went through, which InstallationDone compares with the number of
    // ended installations.
    ++purchases_;
    PrintLine("purchase: went through; installing in the background");
    purchaseFailed_ = false;
    installing_ = true;
    lastPercent_ = 0;  // where the purchase has just put it: nothing to show yet
    lastChange_ = GetTickCount64();
}

// Asks without blocking, as the zero timeout returns at once and the window's thread must go on
// handling messages. With no notifiers the answer is true.
bool DemoHost::NotifiersDone() const {
    for (const vorn::win32::UniqueHandle& notifier : notifiers_) {
        if (WaitForSingleObject(notifier.get(), 0) != WAIT_OBJECT_0) {
            return false;
        }
    }
    return true;
}

void DemoHost::ShowPercent(int32_t percent) {
    lastPercent_ = percent;
    lastChange_ = GetTickCount64();
    view_.Show(percent);
}

// The installations this host started are over when the DLL's state counts each as ended
// (or never started). A quiet period stays as the fallback for a library that hangs.
bool DemoHost::InstallationDone() {
    const int32_t percent = VornService::Instance().GetDownloadProgress();
    // A change in either direction counts as a sign of life: ShowPercent then restarts the quiet
    // period.
    if (percent != lastPercent_) {
        ShowPercent(percent);
    }
    // The order of the tests matters: an installation that never started is reported first, then
    // ended ones, and only then the quiet period. With quietMs at 2000 and the last change at tick
    // 10000, polling gives up from tick 12000 on.
    const VornService_InstallState state = vorn::c::InstallState();
    std::wstring status;
    if (state.notStarted > 0) {
        status = L"could not be started";
    } else if (state.ended >= purchases_) {
        status = L"ended with result " + std::to_wstring(state.lastResult) + L", at " +
                 std::to_wstring(percent) + L" %";
    } else if (GetTickCount64() - lastChange_ >= options_.quietMs) {
        status = L"no progress for " + std::to_wstring(options_.quietMs) +
                 L" ms; stopped polling at " + std::to_wstring(percent) + L" %";
    } else {
        return false;
    }
    // The bar's line has to end first, or the result would be printed behind the bar on a
    // terminal.
    view_.Finish();
    PrintLine("installation: " + Utf8(status));
    return true;
}

// Both checks can pass in the same tick, so the loop may end right after the installation does. A
// finished installation still waits here for running notifiers, and the other way round.
void DemoHost::OnTick() {
    if (installing_ && InstallationDone()) {
        installing_ = false;
    }
    if (!installing_ && NotifiersDone()) {
        KillTimer(window_.get(), kPollTimer);
        PostQuitMessage(0);
    }
}

void DemoHost::OnNotification(UINT message, WPARAM wParam) {
    // A notification can arrive while the bar is drawn, so its line is ended first; the next
    // changed percentage draws a new bar below.
    view_.Finish();
    const std::string what = message == VORN_WM_UPGRADE_EVENT
                                 ? "upgrade event " + std::to_string(static_cast<int32_t>(wParam))
                                 : std::string("unsupported type");
    // Even a message number of eight hex digits fits: 2 + 8 + 2 characters and the terminator make
    // 13 of the 16.
    char number[16];
    std::snprintf(number, sizeof(number), "0x%04X, ", message);
    PrintLine(std::string("notification: message ") + number + what);
}

LRESULT CALLBACK DemoHost::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Messages that arrive before WM_NCCREATE find no stored pointer yet and get the default
    // handling.
    auto* host = reinterpret_cast<DemoHost*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return host != nullptr ? host->Handle(window, message, wParam, lParam)
                           : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT DemoHost::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case VORN_WM_UPGRADE_EVENT:
    case VORN_WM_UNSUPPORTED_TYPE:
        OnNotification(message, wParam);
        return 0;
    case WM_TIMER:
        OnTick();
        return 0;
    case WM_DESTROY:
        window_.release();  // the system destroys it
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace vorn::demo
