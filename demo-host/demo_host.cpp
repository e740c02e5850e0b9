#include "demo_host.h"

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <utility>

#include "VornService.h"
#include "console_text.h"
#include "module_path.h"
#include "process_start.h"

namespace vorn::demo {
namespace {

constexpr wchar_t kWindowClass[] = L"VornDemoHost";
constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMs = 50;
constexpr int kBuyButtonId = 100;

void SetText(HWND control, const std::wstring& text) {
    if (control != nullptr) {
        SetWindowTextW(control, text.c_str());
    }
}

std::string Hex(uintptr_t value) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%04X", static_cast<unsigned>(value));
    return text;
}

}  // namespace

// The options are kept by reference, so they must outlive the host.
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
                              CW_USEDEFAULT, CW_USEDEFAULT, 460, 300, nullptr, nullptr,
                              GetModuleHandleW(nullptr), this);
    if (window_ == nullptr) {
        return false;
    }
    // The notifiers may run without elevation while the host runs elevated: let their two
    // messages through the filter that would drop them.
    ChangeWindowMessageFilterEx(window_, VORN_WM_UPGRADE_EVENT, MSGFLT_ALLOW, nullptr);
    ChangeWindowMessageFilterEx(window_, VORN_WM_UNSUPPORTED_TYPE, MSGFLT_ALLOW, nullptr);
    if (options_.gui) {
        CreateControls();
        ShowWindow(window_, SW_SHOWNORMAL);
        UpdateWindow(window_);
    }
    return true;
}

HWND DemoHost::Label(int x, int y, int width, int height, const wchar_t* text) {
    return CreateWindowExW(0, L"STATIC", text, WS_CHILD | WS_VISIBLE, x, y, width, height,
                           window_, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void DemoHost::CreateControls() {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    offerLabel_ = Label(16, 12, 420, 80, L"");
    buyButton_ = CreateWindowExW(0, L"BUTTON", L"Buy", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                 16, 100, 96, 28, window_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kBuyButtonId)),
                                 instance, nullptr);
    progressBar_ = CreateWindowExW(0, PROGRESS_CLASSW, nullptr, WS_CHILD | WS_VISIBLE, 16, 140,
                                   350, 22, window_, nullptr, instance, nullptr);
    SendMessageW(progressBar_, PBM_SETRANGE32, 0, 100);
    percentLabel_ = Label(376, 143, 60, 20, L"0 %");
    statusLabel_ = Label(16, 174, 420, 20, L"Status: not bought yet");
    notificationLabel_ = Label(16, 200, 420, 20, L"Last notification: none");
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
    SetText(offerLabel_, label);
}

void DemoHost::StartNotifiers() {
    // The path is quoted because the folder may contain spaces. The arguments follow unchanged, so
    // one --run-notifier value can carry several.
    const std::wstring program = L"\"" + vorn::win32::ExecutableFolder() + L"vorn-notify.exe\" ";
    for (const std::wstring& args : options_.notifiers) {
        PrintLine("starting: vorn-notify " + Utf8(args));
        vorn::win32::UniqueProcess notifier = vorn::win32::StartProcess(program + args);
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
    attempted_ = true;
    PrintLine("purchase: BuyUpgrade with the host window as owner...");
    if (!VornService::Instance().BuyUpgrade(window_)) {
        PrintLine("purchase: did not go through (no offer, or the purchase failed)");
        SetText(statusLabel_, L"Status: the purchase did not go through");
        purchaseFailed_ = true;
        return;
    }
    ++purchases_;
    PrintLine("purchase: went through; installing in the background");
    SetText(statusLabel_, L"Status: installing");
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
        // A time-out of 0 only tests whether the process has ended. With no notifiers the answer
        // is true.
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
    if (progressBar_ != nullptr) {
        SendMessageW(progressBar_, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    }
    SetText(percentLabel_, std::to_wstring(percent) + L" %");
}

// The installations this host started are over when the DLL's state counts each as ended
// (or never started). A quiet period stays as the fallback for a library that hangs.
bool DemoHost::InstallationDone() {
    const int32_t percent = VornService::Instance().GetDownloadProgress();
    if (percent != lastPercent_) {
        ShowPercent(percent);
    }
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
    view_.Finish();
    PrintLine("installation: " + Utf8(status));
    SetText(statusLabel_, L"Status: installation " + status);
    return true;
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
    const std::string what = message == VORN_WM_UPGRADE_EVENT
                                 ? "upgrade event " + std::to_string(static_cast<int32_t>(wParam))
                                 : std::string("unsupported type");
    char number[16];
    std::snprintf(number, sizeof(number), "0x%04X, ", message);
    PrintLine(std::string("notification: message ") + number + what);
    SetText(notificationLabel_, L"Last notification: " + std::wstring(what.begin(), what.end()));
}

LRESULT CALLBACK DemoHost::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE brings the `this` that CreateMainWindow passed as creation parameter. Messages
    // that arrive before it find no host and get the default handling.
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
