#include "demo_host.h"

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <utility>

#include "VornService.h"
#include "console_text.h"
#include "module_path.h"

namespace vorn::demo {
namespace {

constexpr wchar_t kWindowClass[] = L"VornDemoHost";
constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMs = 50;
constexpr int kBuyButtonId = 100;

std::string Hex(uintptr_t value) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%04X", static_cast<unsigned>(value));
    return text;
}

}  // namespace

DemoHost::DemoHost(const Options& options) : options_(options) {}

DemoHost::~DemoHost() {
    for (const vorn::win32::UniqueHandle& notifier : notifiers_) {
        WaitForSingleObject(notifier.get(), 10000);
    }
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
}

int DemoHost::Run() {
    if (!CreateMainWindow()) {
        std::fprintf(stderr, "vorn-demo: cannot create the host window (error %lu)\n", GetLastError());
        return 1;
    }
    SetVornHwnd(window_);
    PrintLine("host window: " + Hex(reinterpret_cast<uintptr_t>(window_)) + ", stored with SetVornHwnd");
    PrintLine(std::string("edition: IsNoUpsell = ") + (IsNoUpsell() ? "true (upgrade offers are switched off)" : "false"));
    PrintLine("InitVorn: " + std::to_string(VornService::Instance().InitVorn()));
    PrintOffer();
    if (options_.buy) {
        Buy();
    }
    StartNotifiers();
    lastChange_ = GetTickCount64();
    SetTimer(window_, kPollTimer, kPollMs, nullptr);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return purchaseFailed_ ? 1 : 0;
}

bool DemoHost::CreateMainWindow() {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);
    window_ = CreateWindowExW(0, kWindowClass, L"Quillo - upgrade offer", WS_OVERLAPPEDWINDOW,
                              CW_USEDEFAULT, CW_USEDEFAULT, 440, 230, nullptr, nullptr,
                              GetModuleHandleW(nullptr), this);
    if (window_ != nullptr && options_.gui) {
        CreateControls();
        ShowWindow(window_, SW_SHOWNORMAL);
        UpdateWindow(window_);
    }
    return window_ != nullptr;
}

void DemoHost::CreateControls() {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    offerLabel_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 16, 12, 400, 96,
                                  window_, nullptr, instance, nullptr);
    buyButton_ = CreateWindowExW(0, L"BUTTON", L"Buy", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                 16, 116, 96, 28, window_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kBuyButtonId)),
                                 instance, nullptr);
    progressBar_ = CreateWindowExW(0, PROGRESS_CLASSW, nullptr, WS_CHILD | WS_VISIBLE, 16, 156,
                                   400, 22, window_, nullptr, instance, nullptr);
    SendMessageW(progressBar_, PBM_SETRANGE32, 0, 100);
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
    std::wstring label = std::wstring(title) + L"\n" + price + (discounted ? L" (was " + original + L")" : L"");
    for (const std::wstring& key : options_.keys) {
        const wchar_t* value = service.GetValue(key.c_str());
        PrintLine("  " + Utf8(key) + ": " + (value != nullptr ? Utf8(value) : "(none)"));
        label += L"\n" + key + L": " + (value != nullptr ? value : L"(none)");
    }
    if (offerLabel_ != nullptr) {
        SetWindowTextW(offerLabel_, label.c_str());
    }
}

void DemoHost::StartNotifiers() {
    const std::wstring program = L"\"" + vorn::win32::ExecutableFolder() + L"vorn-notify.exe\" ";
    for (const std::wstring& args : options_.notifiers) {
        std::wstring commandLine = program + args;
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info = {};
        PrintLine("starting: vorn-notify " + Utf8(args));
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startup, &info)) {
            std::fprintf(stderr, "vorn-demo: cannot start vorn-notify (error %lu)\n", GetLastError());
            continue;
        }
        notifiers_.push_back(std::move(vorn::win32::UniqueProcess(info).process));
    }
}

void DemoHost::Buy() {
    if (installing_) {
        return;
    }
    attempted_ = true;
    PrintLine("purchase: BuyUpgrade with the host window as owner...");
    if (!VornService::Instance().BuyUpgrade(window_)) {
        PrintLine("purchase: did not go through (no offer, or the purchase failed)");
        purchaseFailed_ = true;
        return;
    }
    PrintLine("purchase: went through; installing in the background");
    purchaseFailed_ = false;
    installing_ = true;
    lastPercent_ = 0;  // where the purchase has just put it: nothing to show yet
    lastChange_ = GetTickCount64();
    if (buyButton_ != nullptr) {
        EnableWindow(buyButton_, FALSE);
    }
}

bool DemoHost::NotifiersDone() const {
    for (const vorn::win32::UniqueHandle& notifier : notifiers_) {
        if (WaitForSingleObject(notifier.get(), 0) != WAIT_OBJECT_0) {
            return false;
        }
    }
    return true;
}

// Nothing marks the end of an installation: it is over at 100 % or after a quiet period.
bool DemoHost::InstallationDone() {
    const int32_t percent = VornService::Instance().GetDownloadProgress();
    const ULONGLONG now = GetTickCount64();
    if (percent != lastPercent_) {
        lastPercent_ = percent;
        lastChange_ = now;
        view_.Show(percent);
        if (progressBar_ != nullptr) {
            SendMessageW(progressBar_, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
        }
    }
    if (percent >= 100) {
        view_.Finish();
        PrintLine("installation: reached " + std::to_string(percent) + " %");
        return true;
    }
    if (now - lastChange_ >= options_.quietMs) {
        view_.Finish();
        PrintLine("installation: no progress for " + std::to_string(options_.quietMs) +
                  " ms; stopped at " + std::to_string(percent) + " %");
        return true;
    }
    return false;
}

void DemoHost::OnTick() {
    if (installing_ && InstallationDone()) {
        installing_ = false;
    }
    // With a window to click, nothing bought yet is no reason to stop.
    const bool waitingForTheUser = options_.gui && !attempted_;
    if (!installing_ && NotifiersDone() && !waitingForTheUser) {
        KillTimer(window_, kPollTimer);
        PostQuitMessage(0);
    }
}

void DemoHost::OnNotification(UINT message, WPARAM wParam) {
    view_.Finish();
    if (message == VORN_WM_UPGRADE_EVENT) {
        PrintLine("notification: message 0x8059, upgrade event " +
                  std::to_string(static_cast<int32_t>(wParam)));
    } else {
        PrintLine("notification: message 0x805A, unsupported type");
    }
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
    case WM_COMMAND:
        if (LOWORD(wParam) == kBuyButtonId) {
            Buy();
        }
        return 0;
    case WM_DESTROY:
        window_ = nullptr;
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace vorn::demo
