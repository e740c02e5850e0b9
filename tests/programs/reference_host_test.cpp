// SPDX-License-Identifier: MIT
// vorn-reference-host, the reference player window, used as a player's user would: its
// window found among the session's, its buttons clicked (BM_CLICK) or pressed by keyboard
// (key messages to the window that has the focus, which its own message loop handles), its
// texts, focus and enabled states read, its questions answered, screen readers' names read
// through oleacc, and what reached the store read from the simulator's trace.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <string>
#include <vector>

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

constexpr wchar_t kChecking[] = L"Checking for an upgrade...";
constexpr wchar_t kCaption[] = L"Quillo - upgrade offer";

// The controls' ids are the reference host's (reference_host.cpp).
enum Control {
    kTitle = 102, kPrice, kOriginal, kDiscount, kEdition, kBuy, kProgress, kPercent, kStatus,
    kStatusBar = 111, kTryAgain, kProgressLabel,
};
constexpr UINT kExitCommand = 40001;   // File > Exit (resource.h)
constexpr UINT kAboutCommand = 40002;  // Help > About

std::wstring TextOf(HWND control) {
    wchar_t text[512] = L"";
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(control, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_BLOCK,
                        kHangGuardMs, &copied);
    return text;
}

// A top-level window of `process` with `className` and, unless null, `caption`.
struct WindowSearch {
    DWORD process;
    const wchar_t* className;
    const wchar_t* caption;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    if (owner == search->process && std::wstring(name) == search->className && IsWindowVisible(window) &&
        (search->caption == nullptr || TextOf(window) == search->caption)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindTopLevel(DWORD process, const wchar_t* className, const wchar_t* caption = nullptr) {
    WindowSearch search = {process, className, caption, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// How fast the simulator's scripted delays run for a host: the slow store at half its time,
// still slow enough to act during its purchase (a purchase that ends sooner fails no
// test: the checks of it wait for states); the slow catalog's 1.5 s stretched to the hang
// guard, so that a window that answers while the catalog is being read answers before it
// has been read, however slow the machine.
constexpr wchar_t kHalfTime[] = L"0.5";
constexpr wchar_t kCatalogOutlastsTheGuard[] = L"40";

// Where the keyboard's messages go on the thread of `window`: its focused control, or the
// window itself when nothing has the focus.
HWND KeyboardTarget(HWND window) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    const bool read = GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) != FALSE;
    return read && info.hwndFocus != nullptr ? info.hwndFocus : window;
}

// A key pressed and released at `target`, as the keyboard delivers it (WM_SYSKEYDOWN and
// WM_SYSKEYUP with Alt held).
void PressKey(HWND target, WORD key, bool alt = false) {
    const LPARAM held = 1 | (MapVirtualKeyW(key, MAPVK_VK_TO_VSC) << 16) | (alt ? 1u << 29 : 0u);
    PostMessageW(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, held);
    PostMessageW(target, alt ? WM_SYSKEYUP : WM_KEYUP, key, held | 0xC0000000u);
}

std::wstring ReferenceHostProgram() { return vorn::common::ExecutableFolder() + L"vorn-reference-host.exe"; }

// The reference host in a process of its own, against a scenario, tracing into a file of
// the test's.
class ReferenceHost {
public:
    explicit ReferenceHost(const std::wstring& scenario, const std::wstring& program = ReferenceHostProgram(),
                           const wchar_t* timeScale = kHalfTime)
        : scenario_(L"VORN_SIMULATOR_SCENARIO", vorn::common::ExecutableFolder() + L"scenarios\\" + scenario),
          tracing_(L"VORN_SIMULATOR_TRACE", trace_.path()),
          timeScale_(L"VORN_SIMULATOR_TIME_SCALE", timeScale),
          process_(vorn::common::StartProcess(L"\"" + program + L"\"")) {}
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
                   return (window_ = FindTopLevel(process_.id, L"VornReferenceHost")) != nullptr &&
                          !Text(kTitle).empty();  // controls made
               });
    }
    // Finds the window and waits until the offer search is over.
    bool Shown() {
        return Appeared() && WaitUntil([this] { return Text(kTitle) != kChecking; });
    }

    HWND Get(Control id) const { return GetDlgItem(window_, id); }
    std::wstring Text(Control id) const { return TextOf(Get(id)); }
    std::wstring StatusBarPart(int part) const {
        wchar_t text[256] = L"";
        // The part's text, copied into this process: SB_GETTEXT writes to the caller's memory.
        void* remote = VirtualAllocEx(Process(), nullptr, sizeof(text), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(Get(kStatusBar), SB_GETTEXTW, part, reinterpret_cast<LPARAM>(remote), SMTO_BLOCK,
                            kHangGuardMs, &ignored);
        ReadProcessMemory(Process(), remote, text, sizeof(text) - sizeof(wchar_t), nullptr);
        VirtualFreeEx(Process(), remote, 0, MEM_RELEASE);
        return text;
    }
    bool Shows(Control id) const { return IsWindowVisible(Get(id)) != FALSE; }
    bool Usable(Control id) const { return Shows(id) && IsWindowEnabled(Get(id)); }
    HWND Focus() const { return KeyboardTarget(window_); }
    void Click(Control id) const { PostMessageW(Get(id), BM_CLICK, 0, 0); }
    // A key pressed and released where the focus is.
    void Press(WORD key, bool alt = false) const { PressKey(Focus(), key, alt); }
    // Alt and a letter: the menu's or a button's underlined one.
    void PressAlt(wchar_t letter) const { PostMessageW(Focus(), WM_SYSCHAR, letter, 1 | (1u << 29)); }
    void Close() const { PostMessageW(window_, WM_CLOSE, 0, 0); }
    void Command(UINT id) const { PostMessageW(window_, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    // A message box of the host's with `caption` (any caption for null), once it shows.
    HWND Question(const wchar_t* caption = kCaption) const {
        HWND box = nullptr;
        WaitUntil([&] { return (box = FindTopLevel(process_.id, L"#32770", caption)) != nullptr; });
        return box;
    }
    HWND Window() const { return window_; }
    HANDLE Process() const { return process_.process.get(); }
    bool Running() const { return WaitForSingleObject(process_.process.get(), 0) == WAIT_TIMEOUT; }
    int ExitCode() const { return vorn::common::WaitForExitCode(process_.process.get(), kHangGuardMs); }
    // Until the host's thread has handled every message posted to it so far: what it does
    // unasked, it has done by then. Posted messages are handled in order, so a BM_SETSTATE
    // posted now and seen in the Buy button's state says the ones before it are over.
    bool Idle() const {
        const HWND buy = Get(kBuy);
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
        return WaitUntil([&] { return Text(kStatus).rfind(start, 0) == 0; });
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

    vorn::test::TempTrace trace_;
    ScopedEnvironment scenario_;
    ScopedEnvironment tracing_;
    ScopedEnvironment timeScale_;
    vorn::win32::UniqueProcess process_;
    HWND window_ = nullptr;
};

// --- The table: a user's actions and what the window shows after each --------------------

// What a step does: an action of the user's, a wait for the window, or a check of it.
enum class Do {
    kClick, kPress, kPressAlt, kPressAltF4, kMenuCommand, kClose, kAnswer, kAnswerKey, kIdle,
    kWaitStatus, kWaitShown, kWaitCalls, kTitleIs, kTextIs, kFocusIs, kShown, kHidden, kDisabled,
    kCalls, kStatusBarIs, kQuestionSays, kNoQuestion, kEndsSession, kRunning, kExits,
};

struct Step {
    Do what;
    Control control = kTitle;
    std::wstring text = L"";
    int number = 0;
    std::string entry = "";  // a trace entry, for the counts
    const wchar_t* caption = kCaption;  // the message box's, for the questions
};

Step Click(Control c) { return {Do::kClick, c}; }
Step Press(WORD key) { return {Do::kPress, kTitle, L"", key}; }
Step PressAlt(wchar_t letter) { return {Do::kPressAlt, kTitle, std::wstring(1, letter)}; }
Step PressAltF4() { return {Do::kPressAltF4}; }
Step MenuCommand(UINT id) { return {Do::kMenuCommand, kTitle, L"", static_cast<int>(id)}; }
Step Close() { return {Do::kClose}; }
// The host's question or About box, by the text of the button pressed or by a key.
Step Answer(const wchar_t* button) { return {Do::kAnswer, kTitle, button}; }
Step AnswerKey(WORD key) { return {Do::kAnswerKey, kTitle, L"", key}; }
Step Idle() { return {Do::kIdle}; }
Step WaitStatus(const wchar_t* start) { return {Do::kWaitStatus, kStatus, start}; }
Step WaitShown(Control c) { return {Do::kWaitShown, c}; }
Step WaitCalls(const char* entry, int n) { return {Do::kWaitCalls, kTitle, L"", n, entry}; }
Step TitleIs(const wchar_t* text) { return {Do::kTitleIs, kTitle, text}; }
Step TextIs(Control c, const wchar_t* text) { return {Do::kTextIs, c, text}; }
Step FocusIs(Control c) { return {Do::kFocusIs, c}; }
Step Shown(Control c) { return {Do::kShown, c}; }
Step Hidden(Control c) { return {Do::kHidden, c}; }
Step Disabled(Control c) { return {Do::kDisabled, c}; }
Step Calls(const char* entry, int n) { return {Do::kCalls, kTitle, L"", n, entry}; }
Step StatusBarIs(int part, const wchar_t* text) { return {Do::kStatusBarIs, kStatusBar, text, part}; }
Step QuestionSays(const wchar_t* part, const wchar_t* caption = kCaption) {
    return {Do::kQuestionSays, kTitle, part, 0, "", caption};
}
Step NoQuestion() { return {Do::kNoQuestion}; }
Step EndsSession() { return {Do::kEndsSession}; }
Step Running() { return {Do::kRunning}; }
Step Exits(int code) { return {Do::kExits, kTitle, L"", code}; }

constexpr wchar_t kAbout[] = L"About Quillo upgrade offer";

struct WindowCase {
    const char* name;
    const wchar_t* scenario;
    std::vector<Step> steps;
    bool withoutStore = false;  // run from a folder with VornService.dll and no Vorn.dll
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

// The message box of the host's that shows now (its question, or About): its text and
// buttons, as a user sees them.
std::wstring BoxText(HWND box) {
    std::wstring text;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        text += TextOf(child) + L"|";
    }
    return text;
}

HWND BoxButton(HWND box, const std::wstring& label) {
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (TextOf(child) == label) {
            return child;
        }
    }
    return nullptr;
}

// Runs one step; false (with the failure reported) when the rest cannot go on.
bool RunStep(ReferenceHost& host, const Step& step, HWND& box) {
    switch (step.what) {
    case Do::kClick: host.Click(step.control); return true;
    case Do::kPress: host.Press(static_cast<WORD>(step.number)); return true;
    case Do::kPressAlt: host.PressAlt(step.text[0]); return true;
    case Do::kPressAltF4: host.Press(VK_F4, true); return true;
    case Do::kMenuCommand: host.Command(static_cast<UINT>(step.number)); return true;
    case Do::kClose: host.Close(); return true;
    case Do::kAnswer: {
        box = box != nullptr ? box : host.Question(nullptr);
        HWND button = box != nullptr ? BoxButton(box, step.text) : nullptr;
        EXPECT_NE(nullptr, button) << "no question with " << testing::PrintToString(step.text);
        PostMessageW(button, BM_CLICK, 0, 0);
        box = nullptr;
        return button != nullptr;
    }
    case Do::kAnswerKey: {
        box = box != nullptr ? box : host.Question(nullptr);
        EXPECT_NE(nullptr, box) << "no question to answer";
        if (box == nullptr) {
            return false;
        }
        PressKey(KeyboardTarget(box), static_cast<WORD>(step.number));
        const HWND answered = box;
        box = nullptr;
        EXPECT_TRUE(WaitUntil([answered] { return !IsWindow(answered); })) << "the key left the box open";
        return true;
    }
    case Do::kIdle: EXPECT_TRUE(host.Idle()); return true;
    case Do::kWaitStatus:
        EXPECT_TRUE(host.StatusStarts(step.text)) << testing::PrintToString(host.Text(kStatus));
        return true;
    case Do::kWaitShown: {
        const bool shown = WaitUntil([&] { return host.Usable(step.control); });
        EXPECT_TRUE(shown) << "control " << step.control << " never showed";
        return shown;
    }
    case Do::kWaitCalls:
        EXPECT_TRUE(WaitUntil([&] { return host.Calls(step.entry) == static_cast<size_t>(step.number); }))
            << step.entry << ": " << host.Calls(step.entry);
        return true;
    case Do::kTitleIs: EXPECT_EQ(step.text, host.Text(kTitle)); return true;
    case Do::kTextIs: EXPECT_EQ(step.text, host.Text(step.control)); return true;
    case Do::kFocusIs:
        EXPECT_TRUE(WaitUntil([&] { return host.Focus() == host.Get(step.control); }))
            << "the focus is on " << GetDlgCtrlID(host.Focus()) << ", not on " << step.control;
        return true;
    case Do::kShown: EXPECT_TRUE(host.Usable(step.control)) << "control " << step.control; return true;
    case Do::kHidden: EXPECT_FALSE(host.Shows(step.control)) << "control " << step.control; return true;
    case Do::kDisabled: EXPECT_FALSE(IsWindowEnabled(host.Get(step.control))) << "control " << step.control; return true;
    case Do::kCalls: EXPECT_EQ(static_cast<size_t>(step.number), host.Calls(step.entry)) << step.entry; return true;
    case Do::kStatusBarIs: EXPECT_EQ(step.text, host.StatusBarPart(step.number)); return true;
    case Do::kQuestionSays:
        box = host.Question(step.caption);
        EXPECT_NE(nullptr, box) << "no box captioned " << testing::PrintToString(std::wstring(step.caption));
        if (box != nullptr) {
            EXPECT_NE(std::wstring::npos, BoxText(box).find(step.text)) << testing::PrintToString(BoxText(box));
        }
        return box != nullptr;
    case Do::kNoQuestion:
        EXPECT_TRUE(host.Idle());
        EXPECT_EQ(nullptr, FindTopLevel(GetProcessId(host.Process()), L"#32770"));
        return true;
    case Do::kEndsSession: {
        DWORD_PTR answer = 0;
        EXPECT_NE(0, SendMessageTimeoutW(host.Window(), WM_QUERYENDSESSION, 0, 0, SMTO_BLOCK, kHangGuardMs, &answer));
        EXPECT_EQ(TRUE, static_cast<BOOL>(answer)) << "the session end is held up";
        return true;
    }
    case Do::kRunning:
        EXPECT_TRUE(host.Idle());
        EXPECT_TRUE(host.Running()) << "the window went away by itself";
        return true;
    case Do::kExits: EXPECT_EQ(step.number, host.ExitCode()); return true;
    }
    return false;
}

class ReferenceHostWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(ReferenceHostWindow, DoesWhatTheUserAsks) {
    const WindowCase& c = GetParam();
    ReferenceHost host(c.scenario, c.withoutStore ? vorn::common::ExecutableFolder() +
                                                        L"..\\reference-host-without-store\\vorn-reference-host.exe"
                                                  : ReferenceHostProgram());
    ASSERT_TRUE(host.Shown());
    HWND box = nullptr;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        if (!RunStep(host, c.steps[i], box)) {
            return;
        }
    }
}

constexpr wchar_t kInstalled[] = L"The upgrade is installed.";

const WindowCase kWindowCases[] = {
    {"BuysByMouseOnceForTwoQuickClicks", L"slow-store.json",
     {TitleIs(L"Quillo Pro 12"), TextIs(kPrice, L"Price: $49.99"), TextIs(kOriginal, L"Regular price: $79.99"),
      TextIs(kDiscount, L"On sale now"), TextIs(kEdition, L"Edition: Gold"), Shown(kBuy), Hidden(kTryAgain),
      Hidden(kProgress), Hidden(kPercent), Idle(), Calls("Vorn_Buy", 0), Click(kBuy), Click(kBuy),
      WaitStatus(L"Completing your purchase with the store..."), Disabled(kBuy), WaitStatus(kInstalled),
      Shown(kProgress), TextIs(kPercent, L"100 %"), Hidden(kBuy), Calls("Vorn_Buy", 1), Running(), Close(),
      Exits(0)}},
    // Tab has only the one button to go to; Enter presses it.
    {"BuysWithEnter", L"offer-and-install.json",
     {FocusIs(kBuy), Press(VK_TAB), Idle(), FocusIs(kBuy), Press(VK_RETURN), WaitStatus(kInstalled),
      Calls("Vorn_Buy", 1), Close(), Exits(0)}},
    {"BuysWithSpace", L"offer-and-install.json",
     {Press(VK_SPACE), WaitStatus(kInstalled), Calls("Vorn_Buy", 1), Close(), Exits(0)}},
    {"BuysWithAltB", L"offer-and-install.json",
     {PressAlt(L'b'), WaitStatus(kInstalled), Calls("Vorn_Buy", 1), Close(), Exits(0)}},
    {"ADeclinedPurchaseCanBeBoughtAgain", L"declined.json",
     {Press(VK_RETURN), WaitStatus(L"The store said no to the purchase (code 2). You can buy again."),
      FocusIs(kBuy), Hidden(kTryAgain), Hidden(kProgress), Press(VK_RETURN), WaitCalls("Vorn_Buy", 2),
      Close(), Exits(0)}},
    {"AStoppedInstallationOffersTryAgain", L"install-fails-at-40.json",
     {Press(VK_RETURN), WaitStatus(L"The installation stopped at 40 %. You can try again."),
      FocusIs(kTryAgain), Hidden(kBuy), TextIs(kPercent, L"40 %"), PressAlt(L't'),
      WaitCalls("Vorn_Install", 2), WaitShown(kTryAgain), Calls("Vorn_Buy", 1), Running(), Close(), Exits(0)}},
    {"TryAgainUntilInstalled", L"fail-first.json",
     {Press(VK_RETURN), WaitShown(kTryAgain), Press(VK_RETURN), Idle(), WaitCalls("Vorn_Install", 2),
      WaitShown(kTryAgain), Press(VK_RETURN), WaitStatus(kInstalled), Calls("Vorn_Install", 3),
      Hidden(kTryAgain), Close(), Exits(0)}},
    {"NoOffer", L"no-offer.json",
     {TitleIs(L"No upgrade is available right now."), Hidden(kBuy), Hidden(kProgress),
      StatusBarIs(0, L"Store: connected"), Close(), Exits(0)}},
    {"AStoreError", L"store-error.json",
     {TitleIs(L"The upgrade store could not be reached (code 7). Please try again later."), Hidden(kBuy),
      StatusBarIs(0, L"Store: not reachable"), Close(), Exits(0)}},
    // The reason is for About; Esc closes it.
    {"NoStoreLibrary", L"offer-and-install.json",
     {TitleIs(L"The upgrade store is not available on this computer."), Hidden(kBuy), Hidden(kProgress),
      StatusBarIs(0, L"Store: not available"), Press(VK_F1),
      QuestionSays(L"(Vorn.dll could not be loaded: error 126)", kAbout), AnswerKey(VK_ESCAPE), NoQuestion(),
      Close(), Exits(0)},
     true},
    {"AboutNamesTheDllAndTheStore", L"offer-and-install.json",
     {Press(VK_F1), QuestionSays(L"VornService.dll 1.3.0", kAbout),
      QuestionSays(L"Vorn.dll (catalog answered with code 0)", kAbout), AnswerKey(VK_ESCAPE), NoQuestion(),
      Running(), PressAltF4(), Exits(0)}},
    // The menu, as a click on its items sends it.
    {"TheMenusAboutAndExit", L"no-offer.json",
     {MenuCommand(kAboutCommand), QuestionSays(L"VornService.dll 1.3.0", kAbout), Answer(L"OK"), NoQuestion(),
      MenuCommand(kExitCommand), Exits(0)}},
    // During an installation a close asks first: Esc keeps the window and the installation,
    // OK ends both. The end of the session is let go without a question.
    {"ACloseDuringTheInstallationAsksFirst", L"..\\test-scenarios\\long-install.json",
     {Press(VK_RETURN), WaitStatus(L"Installing the upgrade"), EndsSession(), Close(),
      QuestionSays(L"The upgrade is still being installed."), AnswerKey(VK_ESCAPE), Running(),
      WaitStatus(L"Installing the upgrade"), Close(), Answer(L"OK"), Exits(0), Calls("Vorn_Install", 0)}},
    // A close during the purchase waits for it, and for its installation, when the user agrees.
    {"ACloseDuringThePurchaseWaitsForIt", L"slow-store.json",
     {Click(kBuy), WaitStatus(L"Completing your purchase"), Close(), QuestionSays(L"A purchase is in progress."),
      Answer(L"OK"), WaitStatus(L"The window closes when the purchase is over."), Exits(0),
      Calls("Vorn_Buy", 1), Calls("Vorn_Install", 1)}},
    {"ACloseDuringThePurchaseCanBeTakenBack", L"slow-store.json",
     {Click(kBuy), WaitStatus(L"Completing your purchase"), Close(), AnswerKey(VK_ESCAPE),
      WaitStatus(kInstalled), Running(), Close(), Exits(0)}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReferenceHostWindow, ::testing::ValuesIn(kWindowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What a screen reader reads for each control that shows: through oleacc, the name of its
// accessible object, which is its visible label (a button's without the & of its mnemonic).
TEST(ReferenceHostAccessibility, EachControlIsNamedByItsLabel) {
    ReferenceHost host(L"install-fails-at-40.json");
    ASSERT_TRUE(host.Shown());
    host.Press(VK_RETURN);
    ASSERT_TRUE(host.StatusStarts(L"The installation stopped"));
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    for (Control id : {kTitle, kPrice, kOriginal, kDiscount, kEdition, kTryAgain, kProgressLabel, kPercent, kStatus}) {
        IAccessible* accessible = nullptr;
        ASSERT_EQ(S_OK, AccessibleObjectFromWindow(host.Get(id), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                                   reinterpret_cast<void**>(&accessible)));
        VARIANT self = {};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR name = nullptr;
        EXPECT_EQ(S_OK, accessible->get_accName(self, &name)) << "control " << id;
        std::wstring label = host.Text(id);
        label.erase(std::remove(label.begin(), label.end(), L'&'), label.end());
        EXPECT_EQ(label, name != nullptr ? std::wstring(name) : L"") << "control " << id;
        SysFreeString(name);
        accessible->Release();
    }
    CoUninitialize();
    host.Close();
    EXPECT_EQ(0, host.ExitCode());
}

// The offer is asked for on a worker thread: while a store blocks in Vorn_GetItems, the
// window answers. A window that waited for the store would answer only after the catalog
// came, and show its offer by then. The host is ended unasked: its close would wait for
// the store.
TEST(ReferenceHost, AnswersWhileTheCatalogIsSlow) {
    ReferenceHost host(L"slow-catalog.json", ReferenceHostProgram(),
                       kCatalogOutlastsTheGuard);
    ASSERT_TRUE(host.Appeared());
    EXPECT_EQ(kChecking, host.Text(kTitle));
    DWORD_PTR answer = 0;
    EXPECT_NE(0, SendMessageTimeoutW(host.Window(), WM_NULL, 0, 0, SMTO_BLOCK, kHangGuardMs, &answer));
    EXPECT_EQ(kChecking, host.Text(kTitle)) << "the window answered only once the store had";
}

TEST(ReferenceHost, ShowsTheOfferOfASlowCatalog) {
    ReferenceHost host(L"slow-catalog.json");
    ASSERT_TRUE(host.Shown());
    EXPECT_EQ(L"Quillo Pro 12", host.Text(kTitle));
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
    host.Click(kBuy);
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
    ASSERT_TRUE(host.StatusStarts(L"The store said no to the purchase (code 3). You can buy again."));
    ASSERT_TRUE(WaitUntil([&] { return host.Usable(kBuy); }));

    host.Click(kBuy);
    dialog = StoreDialog();  // the first one is gone with its purchase
    ASSERT_NE(nullptr, dialog);
    PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    ASSERT_TRUE(host.StatusStarts(kInstalled));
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
    const RECT before = BoundsOf(host.Get(kBuy));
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
    const RECT after = BoundsOf(host.Get(kBuy));
    const double width = double(after.right - after.left) / (before.right - before.left);
    const double height = double(after.bottom - after.top) / (before.bottom - before.top);
    EXPECT_NEAR(1.5, width, 0.1);
    EXPECT_NEAR(1.5, height, 0.25) << "the button follows the font's line height";
    EXPECT_TRUE(host.Running());
    host.Close();
    EXPECT_EQ(0, host.ExitCode());
}

}  // namespace
