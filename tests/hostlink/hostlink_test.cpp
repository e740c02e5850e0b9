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
#include "import_patch.h"
#include "proc_address.h"
#include "module_path.h"
#include "process.h"
#include "process_resources.h"
#include "process_start.h"
#include "scoped_environment.h"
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

// The value in the session's slot, read from outside the DLL; 0 when no process holds it.
uint32_t ReadSlot() {
    const UniqueHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, VORN_HWND_SLOT_NAME));
    if (!mapping) {
        return 0;
    }
    const UniqueView view(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, sizeof(uint32_t)));
    return view ? vorn::hostlink::ReadSlotValue(view.get()) : 0;
}

HWND AsHandle(uint32_t value) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(value)); }

// A number that children inherit in the environment.
std::wstring Number(uint32_t value) { return std::to_wstring(value); }

uint32_t EnvironmentValue(const wchar_t* name) {
    return static_cast<uint32_t>(std::wcstoul(vorn::win32::EnvironmentVariable(name).c_str(), nullptr, 10));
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

struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Posted& other) const {
        return message == other.message && wParam == other.wParam && lParam == other.lParam;
    }
};

void PrintTo(const Posted& posted, std::ostream* os) {
    *os << std::hex << "{0x" << posted.message << ", " << std::dec
        << static_cast<int32_t>(posted.wParam) << ", " << posted.lParam << "}";
}

Posted UpgradeEvent(int32_t code) {
    return {VORN_WM_UPGRADE_EVENT, static_cast<WPARAM>(code), 0};
}
const Posted kUnsupported = {VORN_WM_UNSUPPORTED_TYPE, 0, 0};

// A message-only window of this process; children post to it.
class MessageWindow {
public:
    MessageWindow() : window_(vorn::win32::CreateMessageWindow()) {}

    uint32_t value() const {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window_.get()));
    }

    // Everything posted to it so far, in order.
    std::vector<Posted> Drain() {
        std::vector<Posted> posted;
        MSG msg;
        while (PeekMessageW(&msg, window_.get(), VORN_WM_UPGRADE_EVENT, VORN_WM_UNSUPPORTED_TYPE,
                            PM_REMOVE)) {
            posted.push_back({msg.message, msg.wParam, msg.lParam});
        }
        return posted;
    }

private:
    vorn::win32::UniqueWindow window_;
};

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

// A host process that stores a handle and holds the slot until the object goes.
class SlotHolder {
public:
    explicit SlotHolder(uint32_t handle) {
        // Each holder's own events: a second holder must not find the first one's set.
        static int holders = 0;
        const std::wstring suffix =
            std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++holders);
        const std::wstring readyName = L"VornTestReady" + suffix;
        const std::wstring quitName = L"VornTestQuit" + suffix;
        ready_.reset(CreateEventW(nullptr, TRUE, FALSE, readyName.c_str()));
        quit_.reset(CreateEventW(nullptr, TRUE, FALSE, quitName.c_str()));
        wchar_t hex[16];
        wsprintfW(hex, L"%x", handle);
        process_ = std::make_unique<vorn::test::ChildProcess>(
            L"\"" + vorn::win32::ExecutableFolder() + L"slot_holder.exe\" " + hex + L" " +
            readyName + L" " + quitName);
    }
    ~SlotHolder() {
        SetEvent(quit_.get());
        process_.reset();
    }
    bool WaitUntilStored() { return WaitForSingleObject(ready_.get(), 10000) == WAIT_OBJECT_0; }
    int Quit() {
        SetEvent(quit_.get());
        return process_->Wait();
    }

private:
    UniqueHandle ready_;
    UniqueHandle quit_;
    std::unique_ptr<vorn::test::ChildProcess> process_;
};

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
    EXPECT_EQ(0, vorn::win32::RunCapturingOutput(
                     L"\"" + vorn::win32::ExecutableFolder() + L"vorn-notify.exe\" --unsupported",
                     output, 30000, /*answerSentMessages=*/true))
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

// Runs the steps with the flat exports of this process, checking what each call returns.
void RunSteps(const std::vector<Step>& steps) {
    FlatExports flat = LoadFlatExportsForTheWindow();
    ASSERT_TRUE(flat.complete());
    EXPECT_TRUE(flat.IsNoUpsell());
    for (const Step& step : steps) {
        if (step.event == kUnsupportedStep) {
            EXPECT_TRUE(flat.NotifyUnsupportedType());
        } else if (step.event == kReloadStep) {
            FreeLibrary(GetModuleHandleW(L"VornService.dll"));  // this process's only reference
            flat = LoadFlatExportsForTheWindow();
            ASSERT_TRUE(flat.complete());
        } else {
            EXPECT_EQ(step.returns, flat.NotifyUpgradeEvent(step.event)) << "event " << step.event;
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
            if (WaitForSingleObject(credits.get(), 10000) != WAIT_OBJECT_0) {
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

UniqueHandle CreateMutexSquatter() {
    return UniqueHandle(CreateMutexW(nullptr, FALSE, VORN_HWND_SLOT_NAME));
}

// An image section of this very executable: mapped, it is read-only and starts with "MZ".
UniqueHandle CreateImageSquatter() {
    const UniqueHandle file(CreateFileW(vorn::win32::ExecutablePath().c_str(), GENERIC_READ,
                                        FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) {
        return UniqueHandle();
    }
    return UniqueHandle(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY | SEC_IMAGE, 0, 0,
                                           VORN_HWND_SLOT_NAME));
}

// A section whose pages are only reserved: its view has no access at all.
UniqueHandle CreateReservedSquatter() {
    return UniqueHandle(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr,
                                           PAGE_READWRITE | SEC_RESERVE, 0, 0x10000,
                                           VORN_HWND_SLOT_NAME));
}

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

// vorn-notify, run against each state the slot can be in: it fails (exit 1) when a
// notification cannot reach a host window, and a call that the rule drops is no failure;
// --doctor says what stands in the way (exit 3 when the window's thread does not respond).
enum class SlotSituation {
    kNoHolder,        // no process of the session holds the slot
    kEmpty,           // a block that holds 0
    kLiveWindow,      // this thread's window, answering what is sent to it
    kHungWindow,      // a window whose thread neither pumps nor answers
    kDeadWindow,      // a window that has been destroyed
    kMutex,           // the name held by objects of other kinds
    kEvent,
    kImageSection,
    kReservedSection,
};

struct NotifierCase {
    const char* name;
    SlotSituation situation;
    const wchar_t* arguments;
    int exitCode;
    std::vector<Posted> expected;
    std::vector<std::string> output = {};  // parts of what it prints
    // The vorn-notify run, relative to this program's folder: by default the build's, beside
    // every DLL; the other has VornService.dll beside it and no Vorn.dll.
    const wchar_t* program = L"vorn-notify.exe";
};

constexpr wchar_t kNotifierWithoutStoreLibrary[] = L"..\\notifier-with-service\\vorn-notify.exe";

void PrintTo(const NotifierCase& c, std::ostream* os) { *os << c.name; }

// A window whose thread does not pump: it is blocked until the object goes.
class HungWindow {
public:
    HungWindow() : release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        const UniqueHandle created(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        thread_ = std::thread([this, &created] {
            const vorn::win32::UniqueWindow window = vorn::win32::CreateMessageWindow();
            value_ = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window.get()));
            SetEvent(created.get());
            WaitForSingleObject(release_.get(), INFINITE);
        });
        WaitForSingleObject(created.get(), 10000);
    }
    ~HungWindow() {
        SetEvent(release_.get());
        thread_.join();
    }
    HungWindow(const HungWindow&) = delete;
    HungWindow& operator=(const HungWindow&) = delete;
    uint32_t value() const { return value_; }

private:
    UniqueHandle release_;
    uint32_t value_ = 0;
    std::thread thread_;
};

UniqueHandle CreateEmptyBlock() {
    return UniqueHandle(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                           sizeof(uint32_t), VORN_HWND_SLOT_NAME));
}

// What holds the slot's name in the situations that need no window: an empty block of
// this process's, or a squatter of another kind.
UniqueHandle HoldTheName(SlotSituation situation) {
    static const std::pair<SlotSituation, UniqueHandle (*)()> holders[] = {
        {SlotSituation::kEmpty, CreateEmptyBlock},
        {SlotSituation::kMutex, CreateMutexSquatter},
        {SlotSituation::kEvent,
         [] { return UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, VORN_HWND_SLOT_NAME)); }},
        {SlotSituation::kImageSection, CreateImageSquatter},
        {SlotSituation::kReservedSection, CreateReservedSquatter},
    };
    for (const auto& [kind, create] : holders) {
        if (kind == situation) {
            return create();
        }
    }
    return UniqueHandle();
}

class Notifier : public ::testing::TestWithParam<NotifierCase> {};

TEST_P(Notifier, ExitsWithWhetherItsNotificationsArrived) {
    MessageWindow window;
    std::unique_ptr<HungWindow> hung;
    uint32_t stored = 0;
    const SlotSituation situation = GetParam().situation;
    if (situation == SlotSituation::kLiveWindow) {
        stored = window.value();
    } else if (situation == SlotSituation::kHungWindow) {
        hung = std::make_unique<HungWindow>();
        stored = hung->value();
    } else if (situation == SlotSituation::kDeadWindow) {
        stored = MessageWindow().value();
    }
    const UniqueHandle held = HoldTheName(situation);
    std::unique_ptr<SlotHolder> holder;
    if (stored != 0) {
        holder = std::make_unique<SlotHolder>(stored);
        ASSERT_TRUE(holder->WaitUntilStored());
    }
    const std::wstring notifier =
        L"\"" + vorn::win32::ExecutableFolder() + GetParam().program + L"\" " + GetParam().arguments;
    std::string output;
    EXPECT_EQ(GetParam().exitCode,
              vorn::win32::RunCapturingOutput(notifier, output, 30000, /*answerSentMessages=*/true))
        << output;
    for (const std::string& part : GetParam().output) {
        EXPECT_NE(std::string::npos, output.find(part)) << "\"" << part << "\" not in:\n" << output;
    }
    EXPECT_EQ(GetParam().expected, window.Drain());
}

const NotifierCase kNotifierCases[] = {
    {"LiveWindowWithTheDrop", SlotSituation::kLiveWindow, L"3 5 7", 0,
     {UpgradeEvent(3), UpgradeEvent(7)}},
    {"LiveWindowUnsupported", SlotSituation::kLiveWindow, L"--unsupported", 0, {kUnsupported}},
    {"LiveWindowWithoutTheStoreLibrary", SlotSituation::kLiveWindow, L"3 5 7 --unsupported", 0,
     {UpgradeEvent(3), UpgradeEvent(7), kUnsupported}, {"posted"}, kNotifierWithoutStoreLibrary},
    {"EmptySlot", SlotSituation::kEmpty, L"3 5 7", 1, {}},
    {"EmptySlotUnsupported", SlotSituation::kEmpty, L"--unsupported", 1, {}},
    {"DeadWindow", SlotSituation::kDeadWindow, L"4", 1, {}},
    {"DeadWindowUnsupported", SlotSituation::kDeadWindow, L"--unsupported", 1, {}},
    {"UnavailableSlot", SlotSituation::kMutex, L"4 --unsupported", 1, {}},
    {"ShowAloneIsNoNotification", SlotSituation::kNoHolder, L"--show", 0, {}},
    // The doctor posts nothing; it says what it finds, and what to do.
    {"DoctorNoHolder", SlotSituation::kNoHolder, L"--doctor", 1, {},
     {"slot: no process of this session holds it; start the host"}},
    {"DoctorEmptySlot", SlotSituation::kEmpty, L"--doctor", 1, {},
     {"slot: available", "value: 0: no window stored"}},
    {"DoctorLiveWindow", SlotSituation::kLiveWindow, L"--doctor", 0, {},
     {"slot: available", "is a live window of process", "hostlink_tests.exe", "thread: responds",
      "integrity: the window's process runs at 0x00003000, this one at 0x00003000"}},
    {"DoctorHungWindow", SlotSituation::kHungWindow, L"--doctor", 3, {},
     {"is a live window of process", "thread: does not respond within 500 ms"}},
    {"DoctorDeadWindow", SlotSituation::kDeadWindow, L"--doctor", 1, {}, {"is not a window"}},
    {"DoctorMutex", SlotSituation::kMutex, L"--doctor", 1, {},
     {"slot: not available: the name VornHWND is held by a mutex (type Mutant)"}},
    {"DoctorEvent", SlotSituation::kEvent, L"--doctor", 1, {},
     {"slot: not available: the name VornHWND is held by an event (type Event)"}},
    {"DeadWindowSaysWhatTheSlotHeld", SlotSituation::kDeadWindow, L"6", 1, {},
     {"NotifyUpgradeEvent(6) not delivered: the slot held no live window"}},
    {"DoctorImageSection", SlotSituation::kImageSection, L"--doctor", 1, {},
     {"held by an image section"}},
    {"DoctorReservedSection", SlotSituation::kReservedSection, L"--doctor", 1, {},
     {"held by a reserved section"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Notifier, ::testing::ValuesIn(kNotifierCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The slot flips between this thread's live window and a destroyed one while vorn-notify
// runs, as when a host replaces its window: what the notifier says is what its own post
// did, so its exit code is whether the window got the event.
TEST(NotifierWhileTheSlotFlips, ExitsWithWhatTheHostReceived) {
    MessageWindow live;
    const uint32_t dead = MessageWindow().value();
    SlotHolder holder(live.value());
    ASSERT_TRUE(holder.WaitUntilStored());
    const UniqueHandle mapping(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, VORN_HWND_SLOT_NAME));
    const UniqueView view(MapViewOfFile(mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, sizeof(uint32_t)));
    ASSERT_TRUE(view);
    std::atomic<bool> stop{false};
    std::thread flipper([&] {
        auto* slot = static_cast<volatile uint32_t*>(view.get());
        for (uint32_t i = 0; !stop; ++i) {
            *slot = i % 2 == 0 ? live.value() : dead;
        }
    });
    const std::wstring notifier = L"\"" + vorn::win32::ExecutableFolder() + L"vorn-notify.exe\" 5";
    int mismatches = 0;
    int delivered = 0;
    for (int run = 0; run < 20; ++run) {
        std::string output;
        const int code = vorn::win32::RunCapturingOutput(notifier, output, 30000, true);
        const size_t got = live.Drain().size();
        mismatches += (code == 0) != (got == 1) ? 1 : 0;
        delivered += static_cast<int>(got);
    }
    stop = true;
    flipper.join();
    EXPECT_EQ(0, mismatches) << delivered << " of 20 delivered";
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
            WaitForSingleObject(release.get(), 10000);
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
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(SlowPost::entered.get(), 10000));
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
