// SPDX-License-Identifier: MIT
// vorn-demo --gui, the reference host, used as a player's user would: its window found
// among the session's, its Buy button clicked with BM_CLICK, its texts and enabled states
// read, and what reached the store read from the simulator's trace.
#include <gtest/gtest.h>

#include <string>

#include "module_path.h"
#include "process_start.h"
#include "hang_guard.h"
#include "scoped_environment.h"
#include "trace_reader.h"
#include "win32_owners.h"

namespace {

using vorn::test::ScopedEnvironment;

using vorn::test::kHangGuardMs;
using vorn::test::WaitUntil;

constexpr wchar_t kLooking[] = L"Looking for an upgrade...";

std::wstring TextOf(HWND control) {
    wchar_t text[512] = L"";
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(control, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_BLOCK,
                        kHangGuardMs, &copied);
    return text;
}

// The reference host's top-level window among the session's: its class, in its process.
struct WindowSearch {
    DWORD process;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    if (owner == search->process && std::wstring(name) == L"VornReferenceHost") {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// How fast the simulator's scripted delays run for a host: the slow store at half its time,
// still slow enough to click during its purchase (a purchase that ends sooner fails no
// test: the checks of it wait for states); the slow catalog's 1.5 s stretched to the hang
// guard, so that a window that answers while the catalog is being read answers before it
// has been read, however slow the machine.
constexpr wchar_t kHalfTime[] = L"0.5";
constexpr wchar_t kCatalogOutlastsTheGuard[] = L"40";

// The reference host in a process of its own, against a shipped scenario, tracing into a
// file of the test's.
class ReferenceHost {
public:
    explicit ReferenceHost(const std::wstring& scenario,
                           const std::wstring& program = vorn::common::ExecutableFolder() + L"vorn-demo.exe",
                           const wchar_t* timeScale = kHalfTime)
        : scenario_(L"VORN_SIMULATOR_SCENARIO",
                    vorn::common::ExecutableFolder() + L"scenarios\\" + scenario),
          tracing_(L"VORN_SIMULATOR_TRACE", trace_.path()),
          timeScale_(L"VORN_SIMULATOR_TIME_SCALE", timeScale),
          process_(vorn::common::StartProcess(L"\"" + program + L"\" --gui")) {}
    ~ReferenceHost() {
        if (process_.process && WaitForSingleObject(process_.process.get(), 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_.process.get(), 99);
            WaitForSingleObject(process_.process.get(), kHangGuardMs);  // before its trace goes
        }
    }
    ReferenceHost(const ReferenceHost&) = delete;
    ReferenceHost& operator=(const ReferenceHost&) = delete;

    // Finds the window.
    bool Appeared() {
        return process_.process && WaitUntil([this] {
                   return (window_ = Find()) != nullptr && !Title().empty();  // controls made
               });
    }
    // Finds the window and waits until the offer search is over.
    bool Shown() {
        return Appeared() && WaitUntil([this] { return Title() != kLooking; });
    }

    // The controls' ids are the reference host's (reference_host.cpp).
    std::wstring Title() const { return TextOf(GetDlgItem(window_, 102)); }
    std::wstring Status() const { return TextOf(GetDlgItem(window_, 110)); }
    HWND Buy() const { return FindWindowExW(window_, nullptr, L"BUTTON", L"Buy"); }
    bool BuyUsable() const { return IsWindowVisible(Buy()) && IsWindowEnabled(Buy()); }
    void ClickBuy() const { PostMessageW(Buy(), BM_CLICK, 0, 0); }
    HWND TryAgain() const { return FindWindowExW(window_, nullptr, L"BUTTON", L"Try again"); }
    bool TryAgainShown() const { return IsWindowVisible(TryAgain()) != FALSE; }
    void ClickTryAgain() const { PostMessageW(TryAgain(), BM_CLICK, 0, 0); }
    void Close() const { PostMessageW(window_, WM_CLOSE, 0, 0); }
    HWND Window() const { return window_; }
    HANDLE Process() const { return process_.process.get(); }
    bool Running() const { return WaitForSingleObject(process_.process.get(), 0) == WAIT_TIMEOUT; }
    int ExitCode() const { return vorn::common::WaitForExitCode(process_.process.get(), kHangGuardMs); }
    // Until the host's thread has handled every message posted to it so far: what it does
    // unasked, it has done by then. The host is a console program, which WaitForInputIdle
    // does not wait for; posted messages are handled in order, so a BM_SETSTATE posted now
    // and seen in the Buy button's state says the ones before it are over.
    bool Idle() const {
        const HWND buy = Buy();
        if (!PostMessageW(buy, BM_SETSTATE, TRUE, 0)) {
            return false;
        }
        const bool handled = WaitUntil([buy] {
            DWORD_PTR state = 0;
            return SendMessageTimeoutW(buy, BM_GETSTATE, 0, 0, SMTO_BLOCK, kHangGuardMs, &state) != 0 &&
                   (state & BST_PUSHED) != 0;
        });
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(buy, BM_SETSTATE, FALSE, 0, SMTO_BLOCK, kHangGuardMs, &ignored);
        return handled;
    }
    bool StatusStarts(const std::wstring& start) const {
        return WaitUntil([&] { return Status().rfind(start, 0) == 0; });
    }

    // How many lines of the trace are calls of `entry`.
    size_t Calls(const std::string& entry) const {
        const std::string text = trace_.Read();
        size_t count = 0;
        for (size_t at = text.find("\"" + entry + "\""); at != std::string::npos;
             at = text.find("\"" + entry + "\"", at + 1)) {
            ++count;
        }
        return count;
    }

private:
    HWND Find() const {
        WindowSearch search = {process_.id, nullptr};
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    vorn::test::TempTrace trace_;
    ScopedEnvironment scenario_;
    ScopedEnvironment tracing_;
    ScopedEnvironment timeScale_;
    vorn::win32::UniqueProcess process_;
    HWND window_ = nullptr;
};

TEST(ReferenceHost, BuysNothingBeforeTheClickAndOnceForTwoQuickClicks) {
    ReferenceHost host(L"slow-store.json");
    ASSERT_TRUE(host.Shown());
    EXPECT_EQ(L"Quillo Pro 12", host.Title());
    EXPECT_TRUE(host.BuyUsable());
    ASSERT_TRUE(host.Idle());
    EXPECT_EQ(0u, host.Calls("Vorn_Buy")) << "bought before any click";
    EXPECT_TRUE(host.BuyUsable()) << "a purchase began before any click";
    host.ClickBuy();
    host.ClickBuy();
    ASSERT_TRUE(host.StatusStarts(L"Waiting for the store"));
    EXPECT_FALSE(IsWindowEnabled(host.Buy())) << "Buy stays usable during the purchase";
    ASSERT_TRUE(host.StatusStarts(L"Installed (result 0)"));
    EXPECT_EQ(1u, host.Calls("Vorn_Buy"));
    EXPECT_TRUE(host.Running()) << "the window stays until the user closes it";
    host.Close();
    EXPECT_EQ(0, host.ExitCode());
}

TEST(ReferenceHost, ADeclinedPurchaseCanBeTriedAgain) {
    ReferenceHost host(L"declined.json");
    ASSERT_TRUE(host.Shown());
    host.ClickBuy();
    ASSERT_TRUE(host.StatusStarts(L"The store said no (code 2). You can buy again."));
    ASSERT_TRUE(WaitUntil([&] { return host.BuyUsable(); }));
    EXPECT_FALSE(host.TryAgainShown()) << "nothing was bought to install again";
    host.ClickBuy();
    ASSERT_TRUE(WaitUntil([&] { return host.Calls("Vorn_Buy") == 2; }));
    host.Close();
    EXPECT_EQ(0, host.ExitCode());
}

TEST(ReferenceHost, AStoppedInstallationSaysSoAndOffersTryAgain) {
    ReferenceHost host(L"install-fails-at-40.json");
    ASSERT_TRUE(host.Shown());
    EXPECT_FALSE(host.TryAgainShown());
    host.ClickBuy();
    constexpr wchar_t kStopped[] = L"The installation stopped at 40 % (result 12). You can try again.";
    ASSERT_TRUE(host.StatusStarts(kStopped)) << ::testing::PrintToString(host.Status());
    ASSERT_TRUE(WaitUntil([&] { return host.TryAgainShown(); }));
    EXPECT_FALSE(host.BuyUsable()) << "bought already: only the installation is offered again";
    ASSERT_TRUE(host.Idle());
    EXPECT_TRUE(host.Running());
    EXPECT_TRUE(IsWindowVisible(host.Window())) << "the window went away by itself";

    host.ClickTryAgain();  // this store stops every installation at 40 %
    ASSERT_TRUE(WaitUntil([&] { return host.Calls("Vorn_Install") == 2 && host.TryAgainShown(); }));
    EXPECT_EQ(kStopped, host.Status());
    EXPECT_EQ(1u, host.Calls("Vorn_Buy")) << "trying again buys nothing";
    host.Close();
    EXPECT_EQ(0, host.ExitCode());
}

TEST(ReferenceHost, TryAgainUntilInstalled) {
    ReferenceHost host(L"fail-first.json");
    ASSERT_TRUE(host.Shown());
    host.ClickBuy();
    for (int stop = 1; stop <= 2; ++stop) {
        ASSERT_TRUE(WaitUntil([&] { return host.TryAgainShown(); })) << "stop " << stop;
        EXPECT_EQ(L"The installation stopped at 50 % (result 0). You can try again.", host.Status());
        host.ClickTryAgain();
        ASSERT_TRUE(WaitUntil([&] { return !host.TryAgainShown(); }));
    }
    ASSERT_TRUE(host.StatusStarts(L"Installed (result 0)."));
    EXPECT_EQ(3u, host.Calls("Vorn_Install"));
    EXPECT_FALSE(host.TryAgainShown());
    host.Close();
    EXPECT_EQ(0, host.ExitCode());
}

// The host's own question before a close that would end the installation with the process.
HWND CloseQuestion(DWORD process) {
    HWND found = nullptr;
    WaitUntil([&] {
        found = nullptr;
        for (HWND dialog = FindWindowW(L"#32770", L"Quillo - upgrade offer"); dialog != nullptr;
             dialog = FindWindowExW(nullptr, dialog, L"#32770", L"Quillo - upgrade offer")) {
            DWORD owner = 0;
            GetWindowThreadProcessId(dialog, &owner);
            if (owner == process && IsWindowVisible(dialog)) {
                found = dialog;
            }
        }
        return found != nullptr;
    });
    return found;
}

// During an installation a close asks first: No keeps the window and the installation, Yes
// ends both. The end of the session is let go without a question.
TEST(ReferenceHost, ACloseDuringTheInstallationAsksFirst) {
    ReferenceHost host(L"..\\test-scenarios\\long-install.json");
    ASSERT_TRUE(host.Shown());
    host.ClickBuy();
    ASSERT_TRUE(host.StatusStarts(L"Installing"));
    DWORD_PTR answer = 0;
    ASSERT_NE(0, SendMessageTimeoutW(host.Window(), WM_QUERYENDSESSION, 0, 0, SMTO_BLOCK, kHangGuardMs, &answer));
    EXPECT_EQ(TRUE, static_cast<BOOL>(answer)) << "the session end is held up";

    host.Close();
    HWND question = CloseQuestion(GetProcessId(host.Process()));
    ASSERT_NE(nullptr, question);
    PostMessageW(GetDlgItem(question, IDNO), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(question); }));
    ASSERT_TRUE(host.Idle());
    EXPECT_TRUE(host.Running());
    EXPECT_TRUE(host.StatusStarts(L"Installing"));

    host.Close();
    question = CloseQuestion(GetProcessId(host.Process()));
    ASSERT_NE(nullptr, question);
    PostMessageW(GetDlgItem(question, IDYES), BM_CLICK, 0, 0);
    EXPECT_EQ(0, host.ExitCode());
    EXPECT_EQ(0u, host.Calls("Vorn_Install")) << "the installation ended with the process";
}

TEST(ReferenceHost, ACloseDuringThePurchaseWaitsForItAndTheInstallation) {
    ReferenceHost host(L"slow-store.json");
    ASSERT_TRUE(host.Shown());
    host.ClickBuy();
    ASSERT_TRUE(host.StatusStarts(L"Waiting for the store"));
    host.Close();
    ASSERT_TRUE(host.StatusStarts(L"The window closes when the purchase is over"));
    EXPECT_EQ(0, host.ExitCode());
    EXPECT_EQ(1u, host.Calls("Vorn_Buy"));
    EXPECT_EQ(1u, host.Calls("Vorn_Install")) << "the installation ran to its end";
}

struct NoOfferCase {
    const wchar_t* scenario;
    const wchar_t* title;
};

class ReferenceHostWithoutOffer : public ::testing::TestWithParam<NoOfferCase> {};

// No offer and a store that answered with an error are told apart, and neither shows Buy.
TEST_P(ReferenceHostWithoutOffer, SaysWhyAndShowsNoBuy) {
    ReferenceHost host(GetParam().scenario);
    ASSERT_TRUE(host.Shown());
    EXPECT_EQ(GetParam().title, host.Title());
    EXPECT_FALSE(host.BuyUsable());
    host.Close();
    EXPECT_EQ(0, host.ExitCode());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceHostWithoutOffer,
    ::testing::Values(NoOfferCase{L"no-offer.json", L"No upgrade is offered."},
                      NoOfferCase{L"store-error.json",
                                  L"The store answered with an error (code 7): no upgrade can be offered."}));

TEST(ReferenceHost, AMissingStoreLibraryIsNamedAndShowsNoBuy) {
    ReferenceHost host(L"offer-and-install.json",
                       vorn::common::ExecutableFolder() + L"..\\demo-without-store\\vorn-demo.exe");
    ASSERT_TRUE(host.Shown());
    EXPECT_NE(std::wstring::npos, host.Title().find(L"(error 126)")) << host.Title().c_str();
    EXPECT_FALSE(host.BuyUsable());
    host.Close();
    EXPECT_EQ(0, host.ExitCode());
}

// The offer is asked for on a worker thread: while a store blocks in Vorn_GetItems, the
// window answers. A window that waited for the store would answer only after the catalog
// came, and show its offer by then. The host is ended unasked: its close would wait for
// the store.
TEST(ReferenceHost, AnswersWhileTheCatalogIsSlow) {
    ReferenceHost host(L"slow-catalog.json", vorn::common::ExecutableFolder() + L"vorn-demo.exe",
                       kCatalogOutlastsTheGuard);
    ASSERT_TRUE(host.Appeared());
    EXPECT_EQ(kLooking, host.Title());
    DWORD_PTR answer = 0;
    EXPECT_NE(0, SendMessageTimeoutW(host.Window(), WM_NULL, 0, 0, SMTO_BLOCK, kHangGuardMs, &answer));
    EXPECT_EQ(kLooking, host.Title()) << "the window answered only once the store had";
}

TEST(ReferenceHost, ShowsTheOfferOfASlowCatalog) {
    ReferenceHost host(L"slow-catalog.json");
    ASSERT_TRUE(host.Shown());
    EXPECT_EQ(L"Quillo Pro 12", host.Title());
    host.Close();
    EXPECT_EQ(0, host.ExitCode());
}

// The simulator's modal dialog, once shown: a dialog is made hidden and shown after its
// controls and texts are in place.
HWND StoreDialog() {
    HWND dialog = nullptr;
    WaitUntil([&] {
        dialog = FindWindowW(L"#32770", L"Store simulator - not for shipping");
        return dialog != nullptr && IsWindowVisible(dialog);
    });
    return dialog;
}

TEST(ReferenceHost, CancelInTheStoreDialogThenBuyAgainInstalls) {
    ReferenceHost host(L"interactive.json");
    ASSERT_TRUE(host.Shown());
    host.ClickBuy();
    HWND dialog = StoreDialog();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(host.Window(), GetWindow(dialog, GW_OWNER));
    std::wstring text;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        text += TextOf(child) + L"|";
    }
    EXPECT_NE(std::wstring::npos, text.find(L"Buy Quillo Pro 12 for $49.99?")) << text.c_str();
    EXPECT_FALSE(IsWindowEnabled(host.Window())) << "the host is disabled behind the dialog";
    PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    ASSERT_TRUE(host.StatusStarts(L"The store said no (code 3). You can buy again."));
    ASSERT_TRUE(WaitUntil([&] { return host.BuyUsable(); }));

    host.ClickBuy();
    dialog = StoreDialog();  // the first one is gone with its purchase
    ASSERT_NE(nullptr, dialog);
    PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    ASSERT_TRUE(host.StatusStarts(L"Installed (result 0)"));
    EXPECT_EQ(2u, host.Calls("Vorn_Buy"));
    EXPECT_EQ(1u, host.Calls("Vorn_Install"));
    host.Close();
    EXPECT_EQ(0, host.ExitCode());
}

RECT BoundsOf(HWND window) {
    RECT bounds = {};
    GetWindowRect(window, &bounds);
    return bounds;
}

// Wine with one monitor never sends WM_DPICHANGED: the test sends it, with the suggested
// rectangle in the host's own memory, where the window procedure reads it.
TEST(ReferenceHost, LaysItselfOutAgainWhenTheDpiChanges) {
    ReferenceHost host(L"offer-and-install.json");
    ASSERT_TRUE(host.Shown());
    const RECT before = BoundsOf(host.Buy());
    RECT suggested = BoundsOf(host.Window());
    suggested.right = suggested.left + (suggested.right - suggested.left) * 3 / 2;
    suggested.bottom = suggested.top + (suggested.bottom - suggested.top) * 3 / 2;
    void* remote = VirtualAllocEx(host.Process(), nullptr, sizeof(RECT), MEM_COMMIT | MEM_RESERVE,
                                  PAGE_READWRITE);
    ASSERT_NE(nullptr, remote);
    ASSERT_TRUE(WriteProcessMemory(host.Process(), remote, &suggested, sizeof(suggested), nullptr));
    DWORD_PTR answer = 0;
    ASSERT_NE(0, SendMessageTimeoutW(host.Window(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                                     reinterpret_cast<LPARAM>(remote), SMTO_BLOCK, kHangGuardMs, &answer));
    const RECT after = BoundsOf(host.Buy());
    const double width = double(after.right - after.left) / (before.right - before.left);
    const double height = double(after.bottom - after.top) / (before.bottom - before.top);
    EXPECT_NEAR(1.5, width, 0.1);
    EXPECT_NEAR(1.5, height, 0.25) << "the button follows the font's line height";
    EXPECT_TRUE(host.Running());
    host.Close();
    EXPECT_EQ(0, host.ExitCode());
}

}  // namespace
