// SPDX-License-Identifier: MIT
// The simulator's Vorn_Buy while it waits, as a host's thread lives through it: the owner
// is disabled as behind a modal dialog, and a WM_QUIT ends the purchase unbought.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <thread>

#include "VornSimulator.h"
#include "fresh_process.h"
#include "hang_guard.h"
#include "scoped_environment.h"
#include "win32_owners.h"

namespace {

// A window that, when its timer fires inside the purchase's wait, notes whether it was
// enabled and then quits the thread, as a host that is closed would.
struct QuittingOwner {
    static inline bool enabledDuringTheWait = true;
    static inline bool fired = false;

    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_TIMER) {
            KillTimer(window, 1);
            fired = true;
            enabledDuringTheWait = IsWindowEnabled(window) != FALSE;
            PostQuitMessage(7);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
};

// The purchase would take the hang guard's time and then go through: only the WM_QUIT can
// give the cancel result.
TEST(PurchaseWait, IsEndedUnboughtByWmQuitWithTheOwnerDisabledMeanwhile) {
    VORN_IN_FRESH_PROCESS();
    VornSimulator_SetBuyDelay(vorn::test::kHangGuardMs);
    VornSimulator_SetBuyResult(0);  // the purchase would go through
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = QuittingOwner::Proc;
    windowClass.lpszClassName = L"VornTestQuittingOwner";
    ASSERT_NE(0, RegisterClassW(&windowClass));
    const vorn::win32::UniqueWindow owner(CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0,
                                                          0, 10, 10, nullptr, nullptr, nullptr,
                                                          nullptr));
    ASSERT_TRUE(owner);
    ASSERT_NE(0u, SetTimer(owner.get(), 1, 50, nullptr));

    const Vorn_Result result = Vorn_Buy(owner.get(), 1, 0);
    EXPECT_TRUE(QuittingOwner::fired);
    EXPECT_EQ(1, result) << "the cancel result, not the purchase's";
    EXPECT_FALSE(QuittingOwner::enabledDuringTheWait) << "the owner stayed usable";
    EXPECT_TRUE(IsWindowEnabled(owner.get())) << "the owner was not enabled again";
    MSG quit;
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        << "the quit was not posted again for the host's loop";
    EXPECT_EQ(7u, quit.wParam);
}

// Every knob of a scenario file exists in the control too: the dialog and its cancel
// result, the catalog's delay, an installation that stops part-way.
TEST(Control, SetsTheDialogTheCatalogDelayAndTheStop) {
    VORN_IN_FRESH_PROCESS();
    VornSimulator_SetBuyDialog(true, 7);
    // A dialog that never comes is a failure; the WM_QUIT then ends the purchase's wait.
    bool found = false;
    const DWORD buyer = GetCurrentThreadId();
    std::thread cancel([&] {
        HWND dialog = nullptr;
        found = vorn::test::WaitUntil([&] {
            return (dialog = FindWindowW(L"#32770", L"Store simulator - not for shipping")) != nullptr;
        });
        if (found) {
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        } else {
            PostThreadMessageW(buyer, WM_QUIT, 0, 0);
        }
    });
    EXPECT_EQ(7, Vorn_Buy(nullptr, 1, 0)) << "Cancel yields the cancel result";
    cancel.join();
    EXPECT_TRUE(found) << "no purchase dialog came";
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);  // the one the wait posted again

    // A lower bound only, which a slow machine can only exceed.
    VornSimulator_SetGetItemsDelay(300);
    const ULONGLONG start = GetTickCount64();
    Vorn_GetItems(nullptr);
    EXPECT_GE(GetTickCount64() - start, 250u);

    static const Vorn_Progress steps[] = {{1, 4}, {2, 4}, {3, 4}, {4, 4}};
    const Vorn_Progress* records[] = {&steps[0], &steps[1], &steps[2], &steps[3]};
    const VornSimulator_InstallScript script = {records, 4, VORN_SIMULATOR_ON_CALLER, false, 0, 12};
    VornSimulator_SetInstallScript(&script);
    VornSimulator_SetInstallStopAfter(2);
    static int callbacks = 0;
    const auto count = [](void*, const Vorn_Progress*, void*) -> bool { return ++callbacks > 0; };
    alignas(8) unsigned char scratch[8];
    EXPECT_EQ(12, Vorn_Install(1, L"downloadEXE", 0, 0, 0, count, scratch));
    EXPECT_EQ(2, callbacks) << "two records, then it stopped";
}

// VORN_SIMULATOR_TIME_SCALE scales the scripted delays: the longest purchase there is, 49
// days, at 1e-7 is 0.43 s, and unscaled it would outlast the hang guard.
TEST(TimeScale, ShortensThePurchaseDelay) {
    if (!vorn::test::InChildProcess()) {
        const vorn::test::ScopedEnvironment scale(L"VORN_SIMULATOR_TIME_SCALE", L"0.0000001");
        EXPECT_EQ(vorn::test::ChildOutcome::kPassed, vorn::test::RerunThisTestInChild());
        return;
    }
    VornSimulator_SetBuyDelay(UINT32_MAX);
    VornSimulator_SetBuyResult(0);
    const vorn::win32::UniqueHandle returned(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread buyer([&] {
        EXPECT_EQ(0, Vorn_Buy(nullptr, 1, 0));
        SetEvent(returned.get());
    });
    if (WaitForSingleObject(returned.get(), vorn::test::kHangGuardMs) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the purchase's delay was not scaled";
        std::fflush(stdout);
        ExitProcess(1);
    }
    buyer.join();
}

}  // namespace
