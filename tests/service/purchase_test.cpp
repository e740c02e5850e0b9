// SPDX-License-Identifier: MIT
// The purchase, the install worker and its progress callback.
//
// A purchase needs a selected offer, which is cached for the life of the process, so
// every test runs in a fresh process of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "VornService.h"
#include "VornSimulator.h"
#include "catalog_builder.h"
#include "fresh_process.h"
#include "hang_guard.h"
#include "import_patch.h"
#include "module_path.h"
#include "offer.h"
#include "process.h"
#include "race.h"
#include "temp_file.h"
#include "scoped_environment.h"
#include "win32_owners.h"

namespace {

using vorn::test::kOfferId;
using vorn::test::ScriptInstall;
using vorn::test::ServeOneOffer;

constexpr uint32_t kWaitMs = vorn::test::kHangGuardMs;

VornService& Service() { return VornService::Instance(); }

// A snapshot structure of the C interface, filled by `get`, which must accept it.
template <typename Snapshot>
Snapshot Read(int32_t(__cdecl* get)(Snapshot*)) {
    Snapshot snapshot = {};
    snapshot.size = sizeof(snapshot);
    EXPECT_EQ(1, get(&snapshot));
    return snapshot;
}

VornService_InstallState InstallState() { return Read(VornService_GetInstallState); }

// Waits until `count` installations have ended, as the host would see it; false on time-out.
bool WaitUntilTheDllCountsEnded(uint32_t count) {
    return vorn::test::WaitUntil([count] { return InstallState().ended >= count; });
}

// Serves the one-offer catalog and scripts its installations.
void Script(const std::vector<std::optional<Vorn_Progress>>& records,
            VornSimulator_InstallThread thread = VORN_SIMULATOR_ON_CALLER, bool blocked = false,
            Vorn_Result result = VORN_OK) {
    ServeOneOffer();
    ScriptInstall(records, thread, blocked, result);
}

TEST(BuyUpgrade, WithoutAnOfferBuysNothing) {
    VORN_IN_FRESH_PROCESS();
    VornSimulator_SetCatalog(nullptr, VORN_OK);
    Service().SetDownloadProgress(100);
    EXPECT_FALSE(Service().BuyUpgrade(nullptr));
    EXPECT_EQ(0u, VornSimulator_CallCount(VORN_SIMULATOR_BUY));
    EXPECT_EQ(100, Service().GetDownloadProgress());
    EXPECT_EQ(0u, InstallState().purchases);
}

TEST(BuyUpgrade, AFailedPurchaseStartsNothingAndKeepsTheProgress) {
    VORN_IN_FRESH_PROCESS();
    Script({Vorn_Progress{1, 3}});
    VornSimulator_SetBuyResult(5);
    Service().SetDownloadProgress(100);
    EXPECT_FALSE(Service().BuyUpgrade(nullptr));
    EXPECT_EQ(1u, VornSimulator_CallCount(VORN_SIMULATOR_BUY));
    EXPECT_EQ(100, Service().GetDownloadProgress());
    // A worker is counted before BuyUpgrade returns, whether or not it has run yet: none
    // counted is none started.
    const VornService_InstallState state = InstallState();
    EXPECT_EQ(0u, state.purchases) << "a failed purchase counts for nothing";
    EXPECT_EQ(0u, VornSimulator_CallCount(VORN_SIMULATOR_INSTALL));
    EXPECT_EQ(0u, state.running + state.ended + state.notStarted);
}

TEST(BuyUpgrade, ASuccessfulPurchaseResetsTheProgressAndInstallsTheOffer) {
    VORN_IN_FRESH_PROCESS();
    Script({Vorn_Progress{1, 3}, Vorn_Progress{3, 3}}, VORN_SIMULATOR_ON_CALLER, true);
    HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
    Service().SetDownloadProgress(100);

    ASSERT_TRUE(Service().BuyUpgrade(owner));
    EXPECT_EQ(0, Service().GetDownloadProgress());
    VornSimulator_BuyCall buy = {};
    ASSERT_TRUE(VornSimulator_LastBuy(&buy));
    EXPECT_EQ(owner, buy.owner);
    EXPECT_EQ(kOfferId, buy.itemId);
    EXPECT_EQ(0u, buy.reserved);

    ASSERT_TRUE(VornSimulator_WaitForCalls(VORN_SIMULATOR_INSTALL, 1, kWaitMs));
    VornSimulator_InstallCall install = {};
    ASSERT_TRUE(VornSimulator_LastInstall(&install));
    EXPECT_EQ(kOfferId, install.itemId);
    EXPECT_EQ(std::wstring(L"downloadEXE"), install.kind);
    EXPECT_FALSE(install.kindWasNull);
    EXPECT_EQ(0u, install.reserved[0]);
    EXPECT_EQ(0u, install.reserved[1]);
    EXPECT_EQ(0u, install.reserved[2]);
    EXPECT_NE(nullptr, install.callback);
    ASSERT_NE(nullptr, install.scratch);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(install.scratch) % 8);
    EXPECT_NE(GetCurrentThreadId(), install.callerThreadId) << "not on a worker thread";

    VornSimulator_ReleaseInstalls();
    ASSERT_TRUE(VornSimulator_WaitForInstallsDone(1, kWaitMs));
    // Stored by the callback inside the DLL, read here through the host's own Instance().
    EXPECT_EQ(100, Service().GetDownloadProgress());
    EXPECT_EQ(0u, VornSimulator_FalseCallbackCount());
}

struct ProgressCase {
    const char* name;
    std::optional<Vorn_Progress> record;
    int32_t expected;
};

void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }

constexpr int32_t kUnchanged = 77;  // set before the callback runs

class ProgressCallback : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressCallback, StoresThePercentageDone) {
    VORN_IN_FRESH_PROCESS();
    Script({GetParam().record}, VORN_SIMULATOR_ON_CALLER, true);
    ASSERT_TRUE(Service().BuyUpgrade(nullptr));
    Service().SetDownloadProgress(kUnchanged);
    VornSimulator_ReleaseInstalls();
    ASSERT_TRUE(VornSimulator_WaitForInstallsDone(1, kWaitMs));
    EXPECT_EQ(GetParam().expected, Service().GetDownloadProgress());
    EXPECT_EQ(0u, VornSimulator_FalseCallbackCount());
}

const ProgressCase kProgressCases[] = {
    {"OneThird", Vorn_Progress{1, 3}, 33},
    {"TwoThirds", Vorn_Progress{2, 3}, 66},
    {"Whole", Vorn_Progress{3, 3}, 100},
    {"Nothing", Vorn_Progress{0, 3}, 0},
    {"NearThe32BitLimit", Vorn_Progress{4000000000u, 4000000000u}, 100},
    {"JustOverTheWholeNearTheLimit", Vorn_Progress{UINT32_MAX, UINT32_MAX - 1}, 100},
    {"MoreThanTheTotal", Vorn_Progress{5, 3}, 166},
    {"Low32BitsOfAHugeRatio", Vorn_Progress{4294967295u, 1}, static_cast<int32_t>(4294967196u)},
    {"NullRecord", std::nullopt, kUnchanged},
    {"ZeroTotal", Vorn_Progress{5, 0}, kUnchanged},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProgressCallback, ::testing::ValuesIn(kProgressCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InstallProgress, MayComeFromTheLibrarysOwnThread) {
    VORN_IN_FRESH_PROCESS();
    Script({Vorn_Progress{1, 2}, Vorn_Progress{2, 2}}, VORN_SIMULATOR_ON_OWN_THREAD);
    ASSERT_TRUE(Service().BuyUpgrade(nullptr));
    ASSERT_TRUE(VornSimulator_WaitForInstallsDone(1, kWaitMs));
    EXPECT_EQ(100, Service().GetDownloadProgress());
    VornSimulator_InstallCall install = {};
    ASSERT_TRUE(VornSimulator_LastInstall(&install));
    EXPECT_NE(0u, install.callbackThreadId);
    EXPECT_NE(install.callerThreadId, install.callbackThreadId);
}

// Six purchases at once: each goes through and installs, every installation stores into
// the one value, and the state counts each once.
TEST(InstallProgress, OverlappingPurchasesAllInstallAndShareTheValue) {
    VORN_IN_FRESH_PROCESS();
    constexpr int kBuyers = 6;
    Script({Vorn_Progress{1, 4}, Vorn_Progress{4, 4}}, VORN_SIMULATOR_ON_CALLER, true);
    std::atomic<int> bought{0};
    vorn::test::RaceThreads(kBuyers, [&](int) { bought += Service().BuyUpgrade(nullptr) ? 1 : 0; });
    EXPECT_EQ(kBuyers, bought.load());
    ASSERT_TRUE(VornSimulator_WaitForCalls(VORN_SIMULATOR_INSTALL, kBuyers, kWaitMs));
    EXPECT_EQ(0, Service().GetDownloadProgress());
    EXPECT_EQ(uint32_t{kBuyers}, InstallState().running);

    VornSimulator_ReleaseInstalls();
    ASSERT_TRUE(WaitUntilTheDllCountsEnded(kBuyers));
    EXPECT_EQ(100, Service().GetDownloadProgress());
    const VornService_InstallState state = InstallState();
    EXPECT_EQ(uint32_t{kBuyers}, state.purchases);
    EXPECT_EQ(0u, state.running);
}

// --- A purchase nested in another on the same thread -----------------------------------

// What calls BuyUpgrade again while the purchase library pumps the thread's messages.
enum class Reentry {
    kTimer,        // a timer of the host's, ticking through the purchase
    kSecondClick,  // a second click on Buy, queued behind the first
};

struct ReentryCase {
    const char* name;
    Reentry reentry;
};

void PrintTo(const ReentryCase& c, std::ostream* os) { *os << c.name; }

// A player's window whose Buy button and timer both buy, as a careless host's would; the
// calls alternate between the class and the C interface. Each result in the order the
// calls returned, so a nested call's comes before the purchase it was nested in.
std::vector<bool> g_buyResults;

LRESULT CALLBACK BuyingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool clicked = message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED;
    if (!clicked && message != WM_TIMER) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    static int calls = 0;
    const bool bought = ++calls % 2 == 0 ? VornService_BuyUpgrade(window) != 0
                                         : Service().BuyUpgrade(window);
    if (bought) {
        KillTimer(window, 1);
    }
    g_buyResults.push_back(bought);
    return 0;
}

class NestedPurchase : public ::testing::TestWithParam<ReentryCase> {};

TEST_P(NestedPurchase, NeverReachesTheLibrary) {
    VORN_IN_FRESH_PROCESS();
    Script({Vorn_Progress{1, 1}});
    VornSimulator_SetBuyDelay(300);  // pumps the thread's messages meanwhile
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = BuyingWindowProc;
    windowClass.lpszClassName = L"VornTestBuyingWindow";
    ASSERT_NE(0, RegisterClassW(&windowClass));
    const vorn::win32::UniqueWindow window(CreateWindowExW(
        0, windowClass.lpszClassName, L"Player", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
        200, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(window);
    HWND buy = CreateWindowExW(0, L"BUTTON", L"Buy", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10,
                               10, 80, 30, window.get(), nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, buy);
    if (GetParam().reentry == Reentry::kTimer) {
        ASSERT_NE(0u, SetTimer(window.get(), 1, 10, nullptr));
    } else {
        PostMessageW(buy, BM_CLICK, 0, 0);
        PostMessageW(buy, BM_CLICK, 0, 0);
    }
    const ULONGLONG deadline = GetTickCount64() + kWaitMs;
    while (std::count(g_buyResults.begin(), g_buyResults.end(), true) == 0 &&
           GetTickCount64() < deadline) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
    }
    ASSERT_GE(g_buyResults.size(), 2u) << "nothing bought again during the purchase";
    EXPECT_TRUE(g_buyResults.back()) << "the outer purchase went through";
    EXPECT_EQ(1, std::count(g_buyResults.begin(), g_buyResults.end(), true));
    EXPECT_EQ(1u, VornSimulator_CallCount(VORN_SIMULATOR_BUY));
    ASSERT_TRUE(VornSimulator_WaitForInstallsDone(1, kWaitMs));
    EXPECT_EQ(1u, VornSimulator_CallCount(VORN_SIMULATOR_INSTALL));
    EXPECT_EQ(1u, InstallState().purchases);
    // The mark is gone with the purchase: the thread may buy again.
    EXPECT_TRUE(Service().BuyUpgrade(window.get()));
    EXPECT_EQ(2u, VornSimulator_CallCount(VORN_SIMULATOR_BUY));
}

INSTANTIATE_TEST_SUITE_P(Reentries, NestedPurchase,
                         ::testing::Values(ReentryCase{"Timer", Reentry::kTimer},
                                           ReentryCase{"SecondClick", Reentry::kSecondClick}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A purchase left without returning, and a process without TLS to spare ---------------

// The owner's window procedure that leaves the purchase by longjmp on its first timer tick,
// as a host's error handling may (Delphi's exceptions unwind so through foreign frames).
std::jmp_buf g_outsideThePurchase;

LRESULT CALLBACK LeavingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        KillTimer(window, 1);
        std::longjmp(g_outsideThePurchase, 1);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

vorn::win32::UniqueWindow PlayerWindow(WNDPROC procedure, const wchar_t* className) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = className;
    EXPECT_NE(0, RegisterClassW(&windowClass));
    return vorn::win32::UniqueWindow(CreateWindowExW(0, className, L"Player", WS_OVERLAPPEDWINDOW,
                                                     0, 0, 300, 200, nullptr, nullptr, nullptr,
                                                     nullptr));
}

// Left by longjmp, the purchase leaves its thread marked; a purchase from the same frame
// is not inside it, and reaches the library.
TEST(LeftPurchase, DoesNotBlockTheNextOneFromTheSameFrame) {
    VORN_IN_FRESH_PROCESS();
    Script({Vorn_Progress{1, 1}});
    VornSimulator_SetBuyDelay(kWaitMs);  // pumps the thread's messages until left
    const vorn::win32::UniqueWindow window = PlayerWindow(LeavingWindowProc, L"VornTestLeavingWindow");
    ASSERT_TRUE(window);
    ASSERT_NE(0u, SetTimer(window.get(), 1, 10, nullptr));
    static volatile bool returned = false;  // kept across the longjmp
    if (setjmp(g_outsideThePurchase) == 0) {
        Service().BuyUpgrade(window.get());
        returned = true;
    }
    ASSERT_FALSE(returned) << "the purchase returned instead of being left";
    EXPECT_EQ(1u, VornSimulator_CallCount(VORN_SIMULATOR_BUY));
    VornSimulator_SetBuyDelay(0);
    EXPECT_TRUE(Service().BuyUpgrade(window.get()));
    EXPECT_EQ(2u, VornSimulator_CallCount(VORN_SIMULATOR_BUY));
}

// A host's own SEH frame, as a compiler with __try/__except makes it: its handler takes any
// exception raised above it, unwinds the frames in between (RtlUnwind) and resumes at the
// frame, here by longjmp to where it was set up.
struct HostSehFrame {
    EXCEPTION_REGISTRATION_RECORD record;  // first: the chain points at it
    std::jmp_buf* resume;
    DWORD caught;
};

EXCEPTION_DISPOSITION NTAPI CatchAll(EXCEPTION_RECORD* exception, void* establisher, CONTEXT*, void*) {
    if ((exception->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) != 0) {
        return ExceptionContinueSearch;
    }
    auto* frame = static_cast<HostSehFrame*>(establisher);
    frame->caught = exception->ExceptionCode;
    RtlUnwind(establisher, nullptr, exception, nullptr);  // the frames above ours are gone
    __writefsdword(0, reinterpret_cast<DWORD>(frame->record.Next));  // and ours is done
    std::longjmp(*frame->resume, 1);
}

constexpr DWORD kLibraryFault = 0xE0564F52;  // an application exception code of the test's

// A purchase that Vorn_Buy leaves by a Win32 exception, which the host's SEH frame catches
// and unwinds, leaves its thread marked; a purchase from the same frame is not inside it,
// and reaches the library.
TEST(LeftPurchase, ByAnExceptionThatTheHostCaughtDoesNotBlockTheNextOne) {
    VORN_IN_FRESH_PROCESS();
    Script({Vorn_Progress{1, 1}});
    VornSimulator_SetBuyRaise(kLibraryFault);
    std::jmp_buf resume;
    HostSehFrame frame = {};  // on this thread's stack, where the chain takes its records
    frame.record.Next = reinterpret_cast<EXCEPTION_REGISTRATION_RECORD*>(__readfsdword(0));
    frame.record.Handler = CatchAll;
    frame.resume = &resume;
    HostSehFrame* volatile onStack = &frame;  // read after the longjmp: from memory
    static volatile bool returned = false;
    if (setjmp(resume) == 0) {
        __writefsdword(0, reinterpret_cast<DWORD>(&onStack->record));
        VornService_Purchase(nullptr, nullptr);
        returned = true;
        __writefsdword(0, reinterpret_cast<DWORD>(onStack->record.Next));
    }
    ASSERT_FALSE(returned) << "the purchase returned instead of raising";
    EXPECT_EQ(kLibraryFault, onStack->caught);
    EXPECT_EQ(1u, VornSimulator_CallCount(VORN_SIMULATOR_BUY));
    VornSimulator_SetBuyRaise(0);
    Vorn_Result storeResult = -1;
    EXPECT_EQ(VORN_PURCHASE_BOUGHT, VornService_Purchase(nullptr, &storeResult));
    EXPECT_EQ(VORN_OK, storeResult);
    EXPECT_EQ(2u, VornSimulator_CallCount(VORN_SIMULATOR_BUY));
    EXPECT_TRUE(Service().BuyUpgrade(nullptr)) << "the class's purchase shares the guard";
}

// With every TLS index taken before the first purchase, a nested purchase is still refused.
TEST(NestedPurchaseWithoutTls, NeverReachesTheLibrary) {
    VORN_IN_FRESH_PROCESS();
    Script({Vorn_Progress{1, 1}});
    VornSimulator_SetBuyDelay(300);
    while (TlsAlloc() != TLS_OUT_OF_INDEXES) {
    }
    const vorn::win32::UniqueWindow window = PlayerWindow(BuyingWindowProc, L"VornTestBuyingWindow");
    ASSERT_TRUE(window);
    ASSERT_NE(0u, SetTimer(window.get(), 1, 10, nullptr));
    EXPECT_TRUE(Service().BuyUpgrade(window.get()));
    KillTimer(window.get(), 1);
    EXPECT_FALSE(g_buyResults.empty()) << "the timer bought nothing during the purchase";
    EXPECT_EQ(0, std::count(g_buyResults.begin(), g_buyResults.end(), true));
    EXPECT_EQ(1u, VornSimulator_CallCount(VORN_SIMULATOR_BUY));
}

// --- A purchase library that misbehaves ----------------------------------------------------

TEST(MisbehavingLibrary, InstallThatReturnsAtOnce) {
    VORN_IN_FRESH_PROCESS();
    ServeOneOffer();
    VornSimulator_SetInstallScript(nullptr);
    Service().SetDownloadProgress(40);
    ASSERT_TRUE(Service().BuyUpgrade(nullptr));
    ASSERT_TRUE(WaitUntilTheDllCountsEnded(1));
    EXPECT_EQ(0, Service().GetDownloadProgress()) << "reset by the purchase, then untouched";
}

TEST(MisbehavingLibrary, CallbacksAfterInstallReturned) {
    VORN_IN_FRESH_PROCESS();
    Script({Vorn_Progress{1, 4}, Vorn_Progress{2, 4}, Vorn_Progress{3, 4}},
           VORN_SIMULATOR_AFTER_RETURN, true);
    ASSERT_TRUE(Service().BuyUpgrade(nullptr));
    ASSERT_TRUE(WaitUntilTheDllCountsEnded(1)) << "the worker has returned from Vorn_Install";
    VornSimulator_ReleaseInstalls();
    ASSERT_TRUE(VornSimulator_WaitForInstallsDone(1, kWaitMs));
    EXPECT_EQ(75, Service().GetDownloadProgress());
    EXPECT_EQ(0u, VornSimulator_FalseCallbackCount());
}

// --- How installations end -----------------------------------------------------------------

class InstallOutcome : public ::testing::TestWithParam<Vorn_Result> {};

// Whatever Vorn_Install yields is reported as it is: the library defines no success value.
TEST_P(InstallOutcome, IsReportedWithTheLibrarysResult) {
    VORN_IN_FRESH_PROCESS();
    Script({Vorn_Progress{1, 2}}, VORN_SIMULATOR_ON_CALLER, true, GetParam());
    const VornService_InstallState before = InstallState();
    EXPECT_EQ(0u, before.purchases);
    EXPECT_EQ(0, before.lastResult);

    ASSERT_TRUE(Service().BuyUpgrade(nullptr));
    ASSERT_TRUE(VornSimulator_WaitForCalls(VORN_SIMULATOR_INSTALL, 1, kWaitMs));
    VornService_InstallState state = InstallState();
    EXPECT_EQ(1u, state.purchases);
    EXPECT_EQ(1u, state.running);
    EXPECT_EQ(0u, state.ended);

    VornSimulator_ReleaseInstalls();
    ASSERT_TRUE(WaitUntilTheDllCountsEnded(1));
    state = InstallState();
    EXPECT_EQ(1u, state.purchases);
    EXPECT_EQ(0u, state.running);
    EXPECT_EQ(0u, state.notStarted);
    EXPECT_EQ(GetParam(), state.lastResult);
}

INSTANTIATE_TEST_SUITE_P(Results, InstallOutcome, ::testing::Values(VORN_OK, 0x1F4, -5));

HANDLE WINAPI RefuseThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD,
                           LPDWORD) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

// The platform refuses the worker thread: the purchase went through all the same, and the
// state says its installation never started.
TEST(InstallOutcome, AWorkerThatCannotStartIsCounted) {
    VORN_IN_FRESH_PROCESS();
    Script({Vorn_Progress{1, 2}});
    ASSERT_NE(nullptr, vorn::test::PatchImport(GetModuleHandleW(L"VornService.dll"), "kernel32.dll",
                                               "CreateThread", reinterpret_cast<void*>(&RefuseThread)));
    EXPECT_TRUE(Service().BuyUpgrade(nullptr));
    const VornService_InstallState state = InstallState();
    EXPECT_EQ(1u, state.purchases);
    EXPECT_EQ(1u, state.notStarted);
    EXPECT_EQ(0u, state.running);
    EXPECT_EQ(0u, state.ended);
    EXPECT_EQ(0u, VornSimulator_CallCount(VORN_SIMULATOR_INSTALL));
}

// --- VornService_Purchase: what happened, by name ------------------------------------------

// How a case sets the purchase up before it calls VornService_Purchase(owner).
enum class Setup {
    kApproves,           // the sample offer, approved
    kDeclines,           // Vorn_Buy answers 0x2A
    kNoOffer,            // a catalog without an upgrade
    kNoThread,           // approved, but no worker thread can be started
    kForeignOwner,       // the owner is a window of another thread
    kNoWindow,           // the owner is a handle that is no window
    kForeignOwnerNoOffer // both, to show which refusal comes first
};

struct OutcomeCase {
    const char* name;
    Setup setup;
    int32_t outcome;
    bool storeCalled;          // Vorn_Buy was called, and *storeResult set
    Vorn_Result storeResult;   // then, its value
    uint32_t purchases;        // counted in the installation state
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

// A window of a thread of its own, which lives until the process ends.
HWND ForeignWindow() {
    std::atomic<HWND> window{nullptr};
    std::thread([&window] {
        window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 nullptr, nullptr);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        }
    }).detach();
    vorn::test::WaitUntil([&window] { return window.load() != nullptr; });
    return window.load();
}

class PurchaseOutcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(PurchaseOutcome, SaysWhatHappened) {
    VORN_IN_FRESH_PROCESS();
    const OutcomeCase& c = GetParam();
    HWND owner = nullptr;
    switch (c.setup) {
    case Setup::kApproves:
    case Setup::kDeclines:
    case Setup::kNoThread:
    case Setup::kForeignOwner:
    case Setup::kNoWindow:
        Script({Vorn_Progress{1, 1}});
        break;
    case Setup::kNoOffer:
    case Setup::kForeignOwnerNoOffer:
        VornSimulator_SetCatalog(nullptr, 0);
        break;
    }
    if (c.setup == Setup::kDeclines) {
        VornSimulator_SetBuyResult(0x2A);
    }
    if (c.setup == Setup::kNoThread) {
        ASSERT_NE(nullptr, vorn::test::PatchImport(GetModuleHandleW(L"VornService.dll"), "kernel32.dll",
                                                   "CreateThread", reinterpret_cast<void*>(&RefuseThread)));
    }
    if (c.setup == Setup::kForeignOwner || c.setup == Setup::kForeignOwnerNoOffer) {
        owner = ForeignWindow();
        ASSERT_NE(nullptr, owner);
    }
    if (c.setup == Setup::kNoWindow) {
        owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7FF0));
        ASSERT_FALSE(IsWindow(owner));
    }
    Vorn_Result storeResult = 0x5EED;
    EXPECT_EQ(c.outcome, VornService_Purchase(owner, &storeResult));
    EXPECT_EQ(c.storeCalled ? 1u : 0u, VornSimulator_CallCount(VORN_SIMULATOR_BUY));
    EXPECT_EQ(c.storeCalled ? c.storeResult : 0x5EED, storeResult);
    EXPECT_EQ(c.purchases, InstallState().purchases);
    // A null storeResult is accepted.
    if (c.outcome != VORN_PURCHASE_BOUGHT_NOT_INSTALLING) {
        EXPECT_EQ(c.outcome == VORN_PURCHASE_BOUGHT ? VORN_PURCHASE_BOUGHT : c.outcome,
                  VornService_Purchase(owner, nullptr));
    }
}

const OutcomeCase kOutcomes[] = {
    {"Bought", Setup::kApproves, VORN_PURCHASE_BOUGHT, true, VORN_OK, 1},
    {"Declined", Setup::kDeclines, VORN_PURCHASE_DECLINED, true, 0x2A, 0},
    {"NoOffer", Setup::kNoOffer, VORN_PURCHASE_NO_OFFER, false, 0, 0},
    {"BoughtNotInstalling", Setup::kNoThread, VORN_PURCHASE_BOUGHT_NOT_INSTALLING, true, VORN_OK, 1},
    {"ForeignOwner", Setup::kForeignOwner, VORN_PURCHASE_BAD_OWNER, false, 0, 0},
    {"OwnerIsNoWindow", Setup::kNoWindow, VORN_PURCHASE_BAD_OWNER, false, 0, 0},
    {"BadOwnerComesBeforeNoOffer", Setup::kForeignOwnerNoOffer, VORN_PURCHASE_BAD_OWNER, false, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, PurchaseOutcome, ::testing::ValuesIn(kOutcomes),
                         [](const auto& info) { return std::string(info.param.name); });

// A purchase made from a window procedure that the purchase runs: ALREADY_RUNNING, without
// a call into the store, and that comes before a bad owner.
std::vector<int32_t> g_nestedOutcomes;

LRESULT CALLBACK NestingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        KillTimer(window, 1);
        g_nestedOutcomes.push_back(VornService_Purchase(window, nullptr));
        g_nestedOutcomes.push_back(
            VornService_Purchase(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7FF0)), nullptr));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(PurchaseOutcomeNested, IsAlreadyRunningBeforeAnyOtherRefusal) {
    VORN_IN_FRESH_PROCESS();
    Script({Vorn_Progress{1, 1}});
    VornSimulator_SetBuyDelay(300);
    const vorn::win32::UniqueWindow window = PlayerWindow(NestingWindowProc, L"VornTestNestingWindow");
    ASSERT_TRUE(window);
    ASSERT_NE(0u, SetTimer(window.get(), 1, 10, nullptr));
    Vorn_Result storeResult = 0x5EED;
    EXPECT_EQ(VORN_PURCHASE_BOUGHT, VornService_Purchase(window.get(), &storeResult));
    EXPECT_EQ(VORN_OK, storeResult);
    EXPECT_EQ((std::vector<int32_t>{VORN_PURCHASE_ALREADY_RUNNING, VORN_PURCHASE_ALREADY_RUNNING}),
              g_nestedOutcomes);
    EXPECT_EQ(1u, VornSimulator_CallCount(VORN_SIMULATOR_BUY));
}

// --- VornService_GetInstallation and VornService_InstallAgain -------------------------------

VornService_Installation Installation() { return Read(VornService_GetInstallation); }

bool WaitForInstallationState(int32_t state) {
    return vorn::test::WaitUntil([state] { return Installation().state == state; });
}

// One installation as the library reports it, and the state it ends in.
struct EndCase {
    const char* name;
    std::vector<std::optional<Vorn_Progress>> records;
    VornSimulator_InstallThread thread;
    int32_t state;
    int32_t percent;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class InstallationEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(InstallationEnd, IsNamedFromWhatTheLibraryReported) {
    VORN_IN_FRESH_PROCESS();
    const EndCase& c = GetParam();
    EXPECT_EQ(VORN_INSTALL_NONE, Installation().state);
    Script(c.records, c.thread, false, 0x33);
    ASSERT_EQ(VORN_PURCHASE_BOUGHT, VornService_Purchase(nullptr, nullptr));
    ASSERT_TRUE(WaitUntilTheDllCountsEnded(1));
    // A library that reports after its return may still change the state: wait for all.
    ASSERT_TRUE(VornSimulator_WaitForInstallsDone(1, kWaitMs));
    const VornService_Installation installation = Installation();
    EXPECT_EQ(c.state, installation.state);
    EXPECT_EQ(c.percent, installation.percent);
    EXPECT_EQ(0x33, installation.result);
    EXPECT_EQ(1u, installation.attempts);
    if (installation.state == VORN_INSTALL_INSTALLED) {
        EXPECT_GE(installation.percent, 100) << "never installed below 100 %";
    }
}

const EndCase kEnds[] = {
    {"Installed", {Vorn_Progress{1, 2}, Vorn_Progress{2, 2}}, VORN_SIMULATOR_ON_CALLER, VORN_INSTALL_INSTALLED, 100},
    {"StoppedShort", {Vorn_Progress{1, 4}}, VORN_SIMULATOR_ON_CALLER, VORN_INSTALL_STOPPED, 25},
    {"NoRecordAtAll", {}, VORN_SIMULATOR_ON_CALLER, VORN_INSTALL_STOPPED, 0},
    // A library that reports in phases: the last record counts.
    {"InPhases", {Vorn_Progress{4, 4}, Vorn_Progress{1, 4}}, VORN_SIMULATOR_ON_CALLER, VORN_INSTALL_STOPPED, 25},
    // Null and total-0 records tell nothing of the progress.
    {"OddRecordsAfterTheEnd", {Vorn_Progress{3, 3}, std::nullopt, Vorn_Progress{0, 0}}, VORN_SIMULATOR_ON_CALLER,
     VORN_INSTALL_INSTALLED, 100},
    {"OnTheLibrarysThread", {Vorn_Progress{1, 1}}, VORN_SIMULATOR_ON_OWN_THREAD, VORN_INSTALL_INSTALLED, 100},
    // Its records come after Vorn_Install returned: STOPPED at first, then INSTALLED.
    {"AfterItReturned", {Vorn_Progress{1, 1}}, VORN_SIMULATOR_AFTER_RETURN, VORN_INSTALL_INSTALLED, 100},
};

INSTANTIATE_TEST_SUITE_P(Cases, InstallationEnd, ::testing::ValuesIn(kEnds),
                         [](const auto& info) { return std::string(info.param.name); });

// The last record reached its total, and Vorn_Install has not returned: FINISHING, not
// installed yet.
TEST(Installation, IsFinishingUntilTheLibraryReturns) {
    VORN_IN_FRESH_PROCESS();
    Script({Vorn_Progress{2, 2}}, VORN_SIMULATOR_ON_CALLER, false, 0);
    VornSimulator_SetInstallReturnHold(true);
    ASSERT_EQ(VORN_PURCHASE_BOUGHT, VornService_Purchase(nullptr, nullptr));
    ASSERT_TRUE(WaitForInstallationState(VORN_INSTALL_FINISHING));
    EXPECT_EQ(100, Installation().percent);
    EXPECT_EQ(0, VornService_InstallAgain()) << "nothing to install again while it finishes";
    VornSimulator_ReleaseInstalls();
    EXPECT_TRUE(WaitForInstallationState(VORN_INSTALL_INSTALLED));
}

// A stopped installation, installed again without buying again, until it completes.
TEST(InstallAgain, RetriesAStoppedInstallationUntilItIsInstalled) {
    VORN_IN_FRESH_PROCESS();
    Script({Vorn_Progress{1, 4}}, VORN_SIMULATOR_ON_CALLER, false, 0x10);
    ASSERT_EQ(VORN_PURCHASE_BOUGHT, VornService_Purchase(nullptr, nullptr));
    ASSERT_TRUE(WaitForInstallationState(VORN_INSTALL_STOPPED));
    ASSERT_EQ(1, VornService_InstallAgain());  // stops again
    ASSERT_TRUE(vorn::test::WaitUntil([] { return VornSimulator_CallCount(VORN_SIMULATOR_INSTALL) == 2; }));
    ASSERT_TRUE(vorn::test::WaitUntil([] {
        const VornService_Installation i = Installation();
        return i.attempts == 2 && i.state == VORN_INSTALL_STOPPED;
    }));
    ScriptInstall({Vorn_Progress{2, 4}, Vorn_Progress{4, 4}}, VORN_SIMULATOR_ON_CALLER, false, 0x20);
    ASSERT_EQ(1, VornService_InstallAgain());
    ASSERT_TRUE(WaitForInstallationState(VORN_INSTALL_INSTALLED));
    const VornService_Installation installation = Installation();
    EXPECT_EQ(3u, installation.attempts);
    EXPECT_EQ(0x20, installation.result);
    EXPECT_EQ(100, installation.percent);
    EXPECT_EQ(0, VornService_InstallAgain()) << "installed";
    EXPECT_EQ(1u, VornSimulator_CallCount(VORN_SIMULATOR_BUY)) << "bought once";
    // The 1.2 state counts the purchase and its first installation only; its last result
    // is the last Vorn_Install's, retries included.
    ASSERT_TRUE(vorn::test::WaitUntil([] { return InstallState().lastResult == 0x20; }));
    const VornService_InstallState state = InstallState();
    EXPECT_EQ(1u, state.purchases);
    EXPECT_EQ(1u, state.ended);
}

TEST(InstallAgain, StartsNothingWithoutAPurchaseOrWhileOneInstalls) {
    VORN_IN_FRESH_PROCESS();
    EXPECT_EQ(0, VornService_InstallAgain()) << "nothing bought";
    Script({Vorn_Progress{1, 1}}, VORN_SIMULATOR_ON_CALLER, true);  // waits for the release
    ASSERT_EQ(VORN_PURCHASE_BOUGHT, VornService_Purchase(nullptr, nullptr));
    EXPECT_EQ(VORN_INSTALL_RUNNING, Installation().state);
    EXPECT_EQ(0, VornService_InstallAgain()) << "it runs";
    VornSimulator_ReleaseInstalls();
    ASSERT_TRUE(WaitForInstallationState(VORN_INSTALL_INSTALLED));
    EXPECT_EQ(1u, VornSimulator_CallCount(VORN_SIMULATOR_INSTALL));
}

// A worker that could not start: NOT_STARTED, retried once a thread can be had.
TEST(InstallAgain, RetriesAnInstallationThatNeverStarted) {
    VORN_IN_FRESH_PROCESS();
    Script({Vorn_Progress{1, 1}});
    void* original = vorn::test::PatchImport(GetModuleHandleW(L"VornService.dll"), "kernel32.dll",
                                             "CreateThread", reinterpret_cast<void*>(&RefuseThread));
    ASSERT_NE(nullptr, original);
    ASSERT_EQ(VORN_PURCHASE_BOUGHT_NOT_INSTALLING, VornService_Purchase(nullptr, nullptr));
    EXPECT_EQ(VORN_INSTALL_NOT_STARTED, Installation().state);
    EXPECT_EQ(0, VornService_InstallAgain()) << "still no thread";
    EXPECT_EQ(VORN_INSTALL_NOT_STARTED, Installation().state);
    vorn::test::PatchImport(GetModuleHandleW(L"VornService.dll"), "kernel32.dll", "CreateThread", original);
    EXPECT_EQ(1, VornService_InstallAgain());
    ASSERT_TRUE(WaitForInstallationState(VORN_INSTALL_INSTALLED));
    EXPECT_EQ(3u, Installation().attempts);
}

// Of racing retries, one starts.
TEST(InstallAgain, OfRacingCallsOneStarts) {
    VORN_IN_FRESH_PROCESS();
    Script({Vorn_Progress{1, 2}});
    ASSERT_EQ(VORN_PURCHASE_BOUGHT, VornService_Purchase(nullptr, nullptr));
    ASSERT_TRUE(WaitForInstallationState(VORN_INSTALL_STOPPED));
    ScriptInstall({Vorn_Progress{1, 2}}, VORN_SIMULATOR_ON_CALLER, true, 0);  // holds the retry
    std::atomic<int> started{0};
    vorn::test::RaceThreads(8, [&](int) { started += VornService_InstallAgain(); });
    EXPECT_EQ(1, started.load());
    VornSimulator_ReleaseInstalls();
    ASSERT_TRUE(WaitForInstallationState(VORN_INSTALL_STOPPED));
    EXPECT_EQ(2u, VornSimulator_CallCount(VORN_SIMULATOR_INSTALL));
}

// A library that reports after its return, late: the host took "Try again" meanwhile. The
// old attempt's record comes through its own callback address: it raises the purchase to
// INSTALLED, and there is nothing to install again.
TEST(InstallAgain, ALateRecordOfAnOlderAttemptCompletesThePurchase) {
    VORN_IN_FRESH_PROCESS();
    Script({Vorn_Progress{1, 1}}, VORN_SIMULATOR_AFTER_RETURN, true);  // held after the return
    ASSERT_EQ(VORN_PURCHASE_BOUGHT, VornService_Purchase(nullptr, nullptr));
    ASSERT_TRUE(WaitForInstallationState(VORN_INSTALL_STOPPED));
    ScriptInstall({Vorn_Progress{1, 4}}, VORN_SIMULATOR_ON_CALLER, false, 0);
    ASSERT_EQ(1, VornService_InstallAgain());
    ASSERT_TRUE(vorn::test::WaitUntil([] {
        const VornService_Installation i = Installation();
        return i.attempts == 2 && i.state == VORN_INSTALL_STOPPED && i.total == 4;
    }));
    VornSimulator_ReleaseInstalls();  // the first attempt's record, at last
    ASSERT_TRUE(WaitForInstallationState(VORN_INSTALL_INSTALLED));
    EXPECT_EQ(100, Installation().percent) << "the completing record's, never below 100 %";
    EXPECT_EQ(0, VornService_InstallAgain());
    EXPECT_EQ(2u, Installation().attempts);
}

// A scenario file's failFirst: the first installation stops part-way, the retry
// completes; returnDelayMs keeps each from returning at once.
TEST(InstallAgain, AScenarioThatFailsFirstIsInstalledOnTheRetry) {
    const vorn::test::TempFile scenario(
        R"({"install": {"steps": 4, "total": 4, "stopAfter": 2, "failFirst": 1, "returnDelayMs": 1}})");
    const vorn::test::ScopedEnvironment named(L"VORN_SIMULATOR_SCENARIO", scenario.path());
    VORN_IN_FRESH_PROCESS();
    ASSERT_EQ(VORN_PURCHASE_BOUGHT, VornService_Purchase(nullptr, nullptr));
    ASSERT_TRUE(WaitForInstallationState(VORN_INSTALL_STOPPED));
    EXPECT_EQ(50, Installation().percent);
    ASSERT_EQ(1, VornService_InstallAgain());
    ASSERT_TRUE(WaitForInstallationState(VORN_INSTALL_INSTALLED));
    EXPECT_EQ(100, Installation().percent);
    EXPECT_EQ(2u, Installation().attempts);
}

TEST(Installation, IsRefusedToANullOrShortStructureAndZeroesALongerOne) {
    VORN_IN_FRESH_PROCESS();
    EXPECT_EQ(0, VornService_GetInstallation(nullptr));
    VornService_Installation shorter = {};
    shorter.size = sizeof(shorter) - 1;
    shorter.state = 77;
    EXPECT_EQ(0, VornService_GetInstallation(&shorter));
    EXPECT_EQ(77, shorter.state) << "nothing written";
    struct Later {
        VornService_Installation known;
        uint32_t more[4];
    } later;
    std::memset(&later, 0xAB, sizeof(later));
    later.known.size = sizeof(later);
    EXPECT_EQ(1, VornService_GetInstallation(&later.known));
    EXPECT_EQ(sizeof(later), later.known.size);
    EXPECT_EQ(VORN_INSTALL_NONE, later.known.state);
    for (uint32_t word : later.more) {
        EXPECT_EQ(0u, word);
    }
}

TEST(InstallOutcome, IsRefusedToANullOrShortStructure) {
    EXPECT_EQ(0, VornService_GetInstallState(nullptr));
    VornService_InstallState state = {};
    state.size = sizeof(state) - 1;
    state.purchases = 0xDEAD;
    EXPECT_EQ(0, VornService_GetInstallState(&state));
    EXPECT_EQ(0xDEADu, state.purchases) << "nothing is written";
}

// A host frees the DLL while an installation still runs or while its own window procedure
// runs inside the purchase dialog, or ends while an installation blocks.
class FreeOrExitMidway : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(FreeOrExitMidway, NeitherCrashesNorHangs) {
    const std::wstring probe = L"\"" + vorn::common::ExecutableFolder() + L"unload_probe.exe\" ";
    EXPECT_EQ(0, vorn::test::RunProcess(probe + GetParam(), kWaitMs));
}

INSTANTIATE_TEST_SUITE_P(Modes, FreeOrExitMidway,
                         ::testing::Values(L"free-during-install", L"exit-during-install",
                                           L"free-during-purchase"));

}  // namespace
