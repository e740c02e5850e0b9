// SPDX-License-Identifier: MIT
// The shared window slot and the notifications, across processes of one session.
//
// This program does not link VornService.dll: the slot lives as long as any process holds
// it, so only child processes load the DLL (by name, as any host may), and the parent
// watches from outside. The parent owns the window that the children notify.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "VornService.h"
#include "environment.h"
#include "fresh_process.h"
#include "hang_guard.h"
#include "import_patch.h"
#include "proc_address.h"
#include "module_path.h"
#include "process.h"
#include "process_resources.h"
#include "process_start.h"
#include "scoped_environment.h"
#include "slot_support.h"
#include "slot_view.h"
#include "win32_owners.h"

namespace {

using namespace vorn::test;
using vorn::win32::UniqueHandle;
using vorn::win32::UniqueView;
using vorn::test::ScopedEnvironment;

constexpr ChildOutcome kPassed = ChildOutcome::kPassed;

// The flat exports of a VornService.dll loaded into this process for good.
struct FlatExports {
    decltype(&::SetVornHwnd) SetVornHwnd = nullptr;
    decltype(&::IsNoUpsell) IsNoUpsell = nullptr;
    decltype(&::NotifyUnsupportedType) NotifyUnsupportedType = nullptr;
    decltype(&::NotifyUpgradeEvent) NotifyUpgradeEvent = nullptr;
    decltype(&::VornService_ClearHwnd) ClearHwnd = nullptr;

    bool complete() const {
        return SetVornHwnd && IsNoUpsell && NotifyUnsupportedType && NotifyUpgradeEvent &&
               ClearHwnd;
    }
};

FlatExports LoadFlatExports() {
    FlatExports flat;
    HMODULE module = LoadLibraryW(L"VornService.dll");
    if (module != nullptr) {
        using vorn::win32::ProcAddress;
        flat.SetVornHwnd = ProcAddress<decltype(flat.SetVornHwnd)>(module, "SetVornHwnd");
        flat.IsNoUpsell = ProcAddress<decltype(flat.IsNoUpsell)>(module, "IsNoUpsell");
        flat.NotifyUnsupportedType =
            ProcAddress<decltype(flat.NotifyUnsupportedType)>(module, "NotifyUnsupportedType");
        flat.NotifyUpgradeEvent =
            ProcAddress<decltype(flat.NotifyUpgradeEvent)>(module, "NotifyUpgradeEvent");
        flat.ClearHwnd = ProcAddress<decltype(flat.ClearHwnd)>(module, "VornService_ClearHwnd");
    }
    return flat;
}

// A number that children inherit in the environment.
std::wstring Number(uint32_t value) { return std::to_wstring(value); }

uint32_t EnvironmentValue(const wchar_t* name) {
    return static_cast<uint32_t>(std::wcstoul(vorn::common::EnvironmentVariable(name).c_str(), nullptr, 10));
}

constexpr wchar_t kWindowVariable[] = L"VORN_TEST_WINDOW";
constexpr wchar_t kExpectedVariable[] = L"VORN_TEST_EXPECTED_SLOT";

// In a child: the flat exports, with the parent's window stored as the host window.
FlatExports LoadFlatExportsForTheWindow() {
    const FlatExports flat = LoadFlatExports();
    if (flat.complete()) {
        flat.SetVornHwnd(AsHandle(EnvironmentValue(kWindowVariable)));
    }
    return flat;
}

// --- The slot ----------------------------------------------------------------------------

TEST(FlatExports, AreFoundByTheirPlainNames) {
    VORN_IN_FRESH_PROCESS();
    EXPECT_TRUE(LoadFlatExports().complete());
}

TEST(Slot, ReadsZeroBeforeAnyStore) {
    VORN_IN_FRESH_PROCESS();
    ASSERT_TRUE(LoadFlatExports().complete());
    EXPECT_EQ(0u, ReadSlot());
}

TEST(Slot, RefusesZeroAndAllBitsSet) {
    VORN_IN_FRESH_PROCESS();
    const FlatExports flat = LoadFlatExports();
    ASSERT_TRUE(flat.complete());
    flat.SetVornHwnd(AsHandle(0x1234));
    EXPECT_EQ(0x1234u, ReadSlot());
    flat.SetVornHwnd(AsHandle(0));
    EXPECT_EQ(0x1234u, ReadSlot());
    flat.SetVornHwnd(AsHandle(0xFFFFFFFFu));
    EXPECT_EQ(0x1234u, ReadSlot());
    flat.SetVornHwnd(AsHandle(0xFFFFFFFEu));
    EXPECT_EQ(0xFFFFFFFEu, ReadSlot());
}

TEST(Slot, IsSharedWithLaterProcessesUntilTheLastOneEnds) {
    if (InChildProcess()) {
        ASSERT_TRUE(LoadFlatExports().complete());
        EXPECT_EQ(EnvironmentValue(kExpectedVariable), ReadSlot());
        return;
    }
    {
        SlotHolder holder(0x4321);
        ASSERT_TRUE(holder.WaitUntilStored());
        ScopedEnvironment expected(kExpectedVariable, Number(0x4321));
        EXPECT_EQ(kPassed, RerunThisTestInChild()) << "a later process reads the stored handle";
        EXPECT_EQ(0, holder.Quit());
    }
    ScopedEnvironment expected(kExpectedVariable, Number(0));
    EXPECT_EQ(kPassed, RerunThisTestInChild()) << "once all are gone, a new process reads 0";
}

TEST(Slot, ClearTakesBackOnlyTheWindowItHolds) {
    VORN_IN_FRESH_PROCESS();
    const FlatExports flat = LoadFlatExports();
    ASSERT_TRUE(flat.complete());
    flat.SetVornHwnd(AsHandle(0x1234));
    for (const uint32_t other : {0u, 0xFFFFFFFFu, 0x5678u}) {
        EXPECT_EQ(0, flat.ClearHwnd(AsHandle(other))) << std::hex << other;
        EXPECT_EQ(0x1234u, ReadSlot()) << std::hex << other;
    }
    EXPECT_EQ(1, flat.ClearHwnd(AsHandle(0x1234)));
    EXPECT_EQ(0u, ReadSlot());
    EXPECT_EQ(0, flat.ClearHwnd(AsHandle(0x1234))) << "already handed back";
}

// Two instances of a player share the slot. The second one closes and hands its window
// back; the first stores its own again when it becomes active, and a notification from
// another process reaches it.
TEST(Slot, ASecondInstanceThatClosesLeavesTheFirstReachable) {
    if (InChildProcess()) {  // the second instance, from start-up to close
        const FlatExports flat = LoadFlatExports();
        ASSERT_TRUE(flat.complete());
        const MessageWindow own;
        flat.SetVornHwnd(AsHandle(own.value()));
        EXPECT_EQ(own.value(), ReadSlot());
        EXPECT_EQ(1, flat.ClearHwnd(AsHandle(own.value())));
        return;
    }
    MessageWindow first;
    SlotHolder firstAtStartUp(first.value());
    ASSERT_TRUE(firstAtStartUp.WaitUntilStored());
    EXPECT_EQ(kPassed, RerunThisTestInChild());
    EXPECT_EQ(0u, ReadSlot()) << "the closed instance's window is gone from the slot";

    SlotHolder firstActivated(first.value());
    ASSERT_TRUE(firstActivated.WaitUntilStored());
    std::string output;
    EXPECT_EQ(0, vorn::common::RunCapturingOutput(
                     L"\"" + vorn::common::ExecutableFolder() + L"vorn-notify.exe\" --unsupported",
                     output, vorn::test::kHangGuardMs, /*answerSentMessages=*/true))
        << output;
    EXPECT_EQ(std::vector<Posted>{kUnsupported}, first.Drain());
}

// --- The notifications -------------------------------------------------------------------

constexpr int32_t kUnsupportedStep = INT32_MIN;  // a step that calls NotifyUnsupportedType
constexpr int32_t kReloadStep = INT32_MIN + 1;    // frees the DLL and loads it again

// One step of a case and what NotifyUpgradeEvent returns for it: whether an event 3 has
// been notified in the process so far.
struct Step {
    int32_t event;
    bool returns = false;
};

struct NotifyCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<Posted> expected;
    int processes = 1;
};

void PrintTo(const NotifyCase& c, std::ostream* os) { *os << c.name; }

// Calls `function`, a __cdecl function of one argument (none read for IsNoUpsell), with a
// pattern in EAX, and returns all of EAX after it: what a host that declared a bool export
// 32-bit reads.
uint32_t WholeEaxOf(void* function, int32_t argument = 0) {
    uint32_t eax;
    asm volatile("pushl %2\n\t"
                 "movl $0xA5A5A5A5, %%eax\n\t"
                 "call *%1\n\t"
                 "addl $4, %%esp"
                 : "=a"(eax)
                 : "b"(function), "S"(argument)
                 : "ecx", "edx", "memory", "cc");
    return eax;
}

// Runs the steps with the flat exports of this process, checking what each call returns,
// in all of EAX for the bool exports.
void RunSteps(const std::vector<Step>& steps) {
    FlatExports flat = LoadFlatExportsForTheWindow();
    ASSERT_TRUE(flat.complete());
    EXPECT_TRUE(flat.IsNoUpsell());
    EXPECT_EQ(1u, WholeEaxOf(reinterpret_cast<void*>(flat.IsNoUpsell)));
    for (const Step& step : steps) {
        if (step.event == kUnsupportedStep) {
            EXPECT_TRUE(flat.NotifyUnsupportedType());
        } else if (step.event == kReloadStep) {
            FreeLibrary(GetModuleHandleW(L"VornService.dll"));  // this process's only reference
            flat = LoadFlatExportsForTheWindow();
            ASSERT_TRUE(flat.complete());
        } else {
            EXPECT_EQ(step.returns ? 1u : 0u,
                      WholeEaxOf(reinterpret_cast<void*>(flat.NotifyUpgradeEvent), step.event))
                << "event " << step.event;
        }
    }
    EXPECT_TRUE(flat.IsNoUpsell());
}

class Notifications : public ::testing::TestWithParam<NotifyCase> {};

TEST_P(Notifications, PostWhatTheRuleAllows) {
    if (InChildProcess()) {
        RunSteps(GetParam().steps);
        return;
    }
    MessageWindow window;
    ScopedEnvironment handle(kWindowVariable, Number(window.value()));
    if (GetParam().processes == 1) {
        ASSERT_EQ(kPassed, RerunThisTestInChild());
    } else {
        std::vector<ChildOutcome> codes(GetParam().processes, ChildOutcome::kFailed);
        std::vector<std::thread> runs;
        for (ChildOutcome& code : codes) {
            runs.emplace_back([&code] { code = RerunThisTestInChild(); });
        }
        for (std::thread& run : runs) {
            run.join();
        }
        for (ChildOutcome code : codes) {
            ASSERT_EQ(kPassed, code);
        }
    }
    EXPECT_EQ(GetParam().expected, window.Drain());
}

constexpr bool kSawThree = true;
const Step kUnsupportedCall = {kUnsupportedStep};
const Step kReload = {kReloadStep};

const NotifyCase kNotifyCases[] = {
    {"ThreeFiveSeven", {{3, kSawThree}, {5, kSawThree}, {7, kSawThree}},
     {UpgradeEvent(3), UpgradeEvent(7)}},
    {"FiveThreeSeven", {{5}, {3, kSawThree}, {7, kSawThree}},
     {UpgradeEvent(5), UpgradeEvent(3), UpgradeEvent(7)}},
    {"ThreeThree", {{3, kSawThree}, {3, kSawThree}}, {UpgradeEvent(3)}},
    {"ThreeUnsupportedFive", {{3, kSawThree}, kUnsupportedCall, {5, kSawThree}},
     {UpgradeEvent(3), kUnsupported}},
    {"UnsupportedIsNotCounted", {kUnsupportedCall, {3, kSawThree}, {5, kSawThree}},
     {kUnsupported, UpgradeEvent(3)}},
    {"AnyCodeIsPassedOn", {{-1}, {INT32_MAX}, {0}},
     {UpgradeEvent(-1), UpgradeEvent(INT32_MAX), UpgradeEvent(0)}},
    {"EachProcessCountsItsOwn", {{3, kSawThree}, {5, kSawThree}},
     {UpgradeEvent(3), UpgradeEvent(3)}, 2},
    // The count and the flag are the process's, not one load's.
    {"ThreeReloadFive", {{3, kSawThree}, kReload, {5, kSawThree}, {7, kSawThree}},
     {UpgradeEvent(3), UpgradeEvent(7)}},
    {"FiveReloadFive", {{5}, kReload, {5}, {3, kSawThree}}, {UpgradeEvent(5), UpgradeEvent(5),
                                                            UpgradeEvent(3)}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Notifications, ::testing::ValuesIn(kNotifyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Posts may run only so far ahead of the drain: a thread's queue holds at most 10,000
// posted messages on Windows. The child takes a credit before each call, and the parent
// gives one back for each message it drains.
constexpr wchar_t kCreditsVariable[] = L"VORN_TEST_CREDITS_OWNER";
constexpr LONG kCredits = 1000;

std::wstring CreditsName(uint32_t owner) { return L"VornTestCredits" + std::to_wstring(owner); }

// 8 threads x 2,000 calls after a first event 3: exactly one call, the second of the
// process, is dropped, and every other reaches the window.
TEST(Notifications, RacingThreadsLoseNoCallFromTheCount) {
    constexpr int kThreads = 8;
    constexpr int kCallsEach = 2000;
    if (InChildProcess()) {
        const FlatExports flat = LoadFlatExportsForTheWindow();
        ASSERT_TRUE(flat.complete());
        const UniqueHandle credits(OpenSemaphoreW(SYNCHRONIZE, FALSE,
                                                  CreditsName(EnvironmentValue(kCreditsVariable)).c_str()));
        ASSERT_TRUE(credits);
        const auto notify = [&](int32_t event) {
            if (WaitForSingleObject(credits.get(), vorn::test::kHangGuardMs) != WAIT_OBJECT_0) {
                ADD_FAILURE() << "the parent stopped draining";
            }
            flat.NotifyUpgradeEvent(event);
        };
        notify(3);
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&] {
                while (!go.load()) {
                    std::this_thread::yield();
                }
                for (int i = 0; i < kCallsEach; ++i) {
                    notify(1);
                }
            });
        }
        go.store(true);
        for (std::thread& thread : threads) {
            thread.join();
        }
        notify(2);
        return;
    }
    MessageWindow window;
    ScopedEnvironment handle(kWindowVariable, Number(window.value()));
    ScopedEnvironment owner(kCreditsVariable, Number(GetCurrentProcessId()));
    const UniqueHandle credits(CreateSemaphoreW(nullptr, kCredits, kCredits,
                                                CreditsName(GetCurrentProcessId()).c_str()));
    ASSERT_TRUE(credits);
    std::atomic<bool> ended{false};
    ChildOutcome code = ChildOutcome::kFailed;
    std::thread child([&] {
        code = RerunThisTestInChild();
        ended.store(true);
    });
    std::vector<Posted> posted;
    while (!ended.load()) {
        const std::vector<Posted> some = window.Drain();
        posted.insert(posted.end(), some.begin(), some.end());
        if (!some.empty()) {
            ReleaseSemaphore(credits.get(), static_cast<LONG>(some.size()), nullptr);
        }
        Sleep(1);
    }
    child.join();
    ASSERT_EQ(kPassed, code);
    const std::vector<Posted> rest = window.Drain();
    posted.insert(posted.end(), rest.begin(), rest.end());

    ASSERT_EQ(static_cast<size_t>(kThreads * kCallsEach + 1), posted.size());
    EXPECT_EQ(UpgradeEvent(3), posted.front());
    EXPECT_EQ(UpgradeEvent(2), posted.back());
    for (size_t i = 1; i + 1 < posted.size(); ++i) {
        ASSERT_EQ(UpgradeEvent(1), posted[i]) << "message " << i;
    }
}

TEST(Notifications, WithNoWindowStoredLandInTheCallersQueue) {
    VORN_IN_FRESH_PROCESS();
    const FlatExports flat = LoadFlatExports();
    ASSERT_TRUE(flat.complete());
    ASSERT_EQ(0u, ReadSlot());
    EXPECT_TRUE(flat.NotifyUnsupportedType());
    EXPECT_FALSE(flat.NotifyUpgradeEvent(9));

    std::vector<Posted> queued;
    MSG msg;
    while (PeekMessageW(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE)) {
        queued.push_back({msg.message, msg.wParam, msg.lParam});
    }
    EXPECT_EQ((std::vector<Posted>{kUnsupported, UpgradeEvent(9)}), queued);
}

// Another process of the session holds the slot's name with an object of another kind,
// so the DLL gets no usable block: it writes nothing and posts nothing, and says so.
struct Squatter {
    const char* name;
    UniqueHandle (*create)();
};

void PrintTo(const Squatter& squatter, std::ostream* os) { *os << squatter.name; }

class UnavailableSlot : public ::testing::TestWithParam<Squatter> {};

TEST_P(UnavailableSlot, WritesNothingAndPostsNothing) {
    if (InChildProcess()) {
        const FlatExports flat = LoadFlatExportsForTheWindow();
        ASSERT_TRUE(flat.complete());
        EXPECT_TRUE(flat.IsNoUpsell());
        EXPECT_FALSE(flat.NotifyUnsupportedType());
        EXPECT_FALSE(flat.NotifyUpgradeEvent(3));
        EXPECT_FALSE(flat.NotifyUpgradeEvent(5));
        EXPECT_FALSE(flat.NotifyUpgradeEvent(7));
        return;
    }
    const UniqueHandle squatter = GetParam().create();
    ASSERT_TRUE(squatter);
    MessageWindow window;
    ScopedEnvironment handle(kWindowVariable, Number(window.value()));
    EXPECT_EQ(kPassed, RerunThisTestInChild());
    EXPECT_TRUE(window.Drain().empty());
}

const Squatter kSquatters[] = {
    {"Mutex", CreateMutexSquatter},
    {"ImageSection", CreateImageSquatter},
    {"ReservedSection", CreateReservedSquatter},
};

INSTANTIATE_TEST_SUITE_P(Squatters, UnavailableSlot, ::testing::ValuesIn(kSquatters),
                         [](const auto& info) { return std::string(info.param.name); });

// Another process of the session holds the name with a usable but huge section: the DLL
// maps the slot's 4 bytes of it, which cost the host one allocation granule of address
// space, not the section's size. The slot works as any other.
TEST(Slot, AHugeSquattingSectionCostsOneGranuleOfAddressSpace) {
    constexpr DWORD kSquatterBytes = 400u << 20;
    constexpr size_t kGranule = 64 * 1024;
    if (InChildProcess()) {
        // Views of sections, not the largest free block: the loader places the DLL's image
        // where it likes, in that block too.
        const size_t before = vorn::test::MeasureProcessResources().mappedViews;
        const FlatExports flat = LoadFlatExports();
        const size_t after = vorn::test::MeasureProcessResources().mappedViews;
        ASSERT_TRUE(flat.complete());
        std::printf("views of sections: %zu -> %zu KiB\n", before / 1024, after / 1024);
        EXPECT_LE(after, before + kGranule) << "the DLL mapped more than the slot";
        flat.SetVornHwnd(AsHandle(0x5678));
        EXPECT_EQ(0x5678u, ReadSlot());
        return;
    }
    const UniqueHandle squatter(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                                   0, kSquatterBytes, VORN_HWND_SLOT_NAME));
    ASSERT_TRUE(squatter);
    EXPECT_EQ(kPassed, RerunThisTestInChild());
}

// Two threads: the first call of the process is still inside PostMessageW when the second
// one comes. The DLL's import of PostMessageW is redirected, so that the first post waits
// until the second call has returned.
struct SlowPost {
    static inline decltype(&PostMessageW) original = nullptr;
    static inline UniqueHandle entered;
    static inline UniqueHandle release;
    static inline std::atomic<int> calls{0};

    static BOOL WINAPI Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (calls.fetch_add(1) == 0) {
            SetEvent(entered.get());
            WaitForSingleObject(release.get(), vorn::test::kHangGuardMs);
        }
        return original(window, message, wParam, lParam);
    }
};

struct TwoThreadCase {
    const char* name;
    int32_t slowFirst;  // the process's first call, held inside PostMessageW
    int32_t second;     // made on another thread meanwhile
    int32_t third;      // made after both
    std::vector<Posted> expected;
};

void PrintTo(const TwoThreadCase& c, std::ostream* os) { *os << c.name; }

class DropRuleOnTwoThreads : public ::testing::TestWithParam<TwoThreadCase> {};

TEST_P(DropRuleOnTwoThreads, KnowsWhatTheFirstCallCarried) {
    if (InChildProcess()) {
        const FlatExports flat = LoadFlatExportsForTheWindow();
        ASSERT_TRUE(flat.complete());
        SlowPost::entered.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        SlowPost::release.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        SlowPost::original = reinterpret_cast<decltype(&PostMessageW)>(
            vorn::test::PatchImport(GetModuleHandleW(L"VornService.dll"), "user32.dll",
                                    "PostMessageW", reinterpret_cast<void*>(&SlowPost::Post)));
        ASSERT_NE(nullptr, SlowPost::original);
        std::thread first([&] { flat.NotifyUpgradeEvent(GetParam().slowFirst); });
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(SlowPost::entered.get(), vorn::test::kHangGuardMs));
        flat.NotifyUpgradeEvent(GetParam().second);
        SetEvent(SlowPost::release.get());
        first.join();
        flat.NotifyUpgradeEvent(GetParam().third);
        return;
    }
    MessageWindow window;
    ScopedEnvironment handle(kWindowVariable, Number(window.value()));
    ASSERT_EQ(kPassed, RerunThisTestInChild());
    EXPECT_EQ(GetParam().expected, window.Drain());
}

const TwoThreadCase kTwoThreadCases[] = {
    {"ThreeThenFiveIsDropped", 3, 5, 7, {UpgradeEvent(3), UpgradeEvent(7)}},
    {"FiveThenThreeAllPosted", 5, 3, 7, {UpgradeEvent(3), UpgradeEvent(5), UpgradeEvent(7)}},
};

INSTANTIATE_TEST_SUITE_P(Cases, DropRuleOnTwoThreads, ::testing::ValuesIn(kTwoThreadCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
