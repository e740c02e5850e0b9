// SPDX-License-Identifier: MIT
#include "demo_host.h"

#include <cstdio>
#include <string>
#include <utility>

#include "VornService.h"
#include "console_text.h"
#include "host_window.h"
#include "module_path.h"
#include "outcome_text.h"
#include "process_start.h"

namespace vorn::demo {
namespace {

constexpr wchar_t kWindowClass[] = L"VornDemoHost";
constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMs = 50;

}  // namespace

DemoHost::DemoHost(const Options& options) : options_(options) {}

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
    SetTimer(window_.get(), kPollTimer, kPollMs, nullptr);

    MSG msg;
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
    const std::wstring program = L"\"" + vorn::common::ExecutableFolder() + L"vorn-notify.exe\" ";
    for (const std::wstring& args : options_.notifiers) {
        PrintLine("starting: vorn-notify " + Utf8(args));
        vorn::win32::UniqueProcess notifier = vorn::common::StartProcess(program + args);
        if (!notifier.process) {
            std::fprintf(stderr, "vorn-demo: cannot start vorn-notify (error %lu)\n", GetLastError());
            continue;
        }
        notifiers_.push_back(std::move(notifier.process));
    }
}

void DemoHost::Buy() {
    if (installing_) {
        return;
    }
    PrintLine("purchase: VornService_Purchase with the host window as owner...");
    Vorn_Result storeResult = VORN_OK;
    const int32_t outcome = VornService_Purchase(window_.get(), &storeResult);
    if (outcome != VORN_PURCHASE_BOUGHT && outcome != VORN_PURCHASE_BOUGHT_NOT_INSTALLING) {
        PrintLine("purchase: " + Utf8(PurchaseText(outcome, storeResult)));
        purchaseFailed_ = true;
        return;
    }
    PrintLine("purchase: bought; installing in the background");
    purchaseFailed_ = false;
    installing_ = true;
    lastPercent_ = 0;  // where the purchase has just put it: nothing to show yet
}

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
    view_.Show(percent);
}

// The installation is over once it is installed, or has stopped (or never started) and
// stayed so for the quiet period. A running one that reports nothing for that long is given
// up on too, the fallback for a library that hangs.
bool DemoHost::InstallationDone() {
    const VornService_Installation installation = vorn::c::Installation();
    if (installation.percent != lastPercent_) {
        ShowPercent(installation.percent);
    }
    std::wstring status;
    if (StageOf(installation, options_.quietMs) != Stage::kGoing) {
        status = InstallationText(installation) + L" (result " + std::to_wstring(installation.result) + L")";
    } else if (installation.state != VORN_INSTALL_STOPPED && installation.msSinceLastEvent >= options_.quietMs) {
        status = L"no progress for " + std::to_wstring(options_.quietMs) +
                 L" ms; stopped polling at " + std::to_wstring(installation.percent) + L" %";
    } else {
        return false;
    }
    view_.Finish();
    PrintLine("installation: " + Utf8(status));
    return true;
}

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
    view_.Finish();
    const std::string what = message == VORN_WM_UPGRADE_EVENT
                                 ? "upgrade event " + std::to_string(static_cast<int32_t>(wParam))
                                 : std::string("unsupported type");
    char number[16];
    std::snprintf(number, sizeof(number), "0x%04X, ", message);
    PrintLine(std::string("notification: message ") + number + what);
}

LRESULT CALLBACK DemoHost::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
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
