// SPDX-License-Identifier: MIT
// vorn-notify, run as a user runs it against each state the session's slot can be in: what
// it prints and its exit code, against what the host window received. The slot is the
// session's: this program runs in a prefix of its own (wineprefix-notifier), one at a time.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "VornService.h"
#include "hang_guard.h"
#include "module_path.h"
#include "process_start.h"
#include "slot_support.h"
#include "win32_owners.h"

namespace {

using namespace vorn::test;

// vorn-notify, run against each state the slot can be in: it fails (exit 1) when a
// notification cannot reach a host window, and a call that the rule drops is no failure;
// --doctor says what stands in the way (exit 3 when the window's thread does not respond).
enum class SlotSituation {
    kNoHolder,        // no process of the session holds the slot
    kEmpty,           // a block that holds 0
    kLiveWindow,      // this thread's window, answering what is sent to it
    kHungWindow,      // a window whose thread neither pumps nor answers
    kGoneWhenAsked,   // a window destroyed as soon as something is sent to it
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

// A window whose thread does not pump: it is blocked until the object goes. With
// `goneWhenAsked`, the thread destroys the window as soon as a message is sent to it,
// without answering: the sender's wait ends because the window went, not on time-out.
class HungWindow {
public:
    explicit HungWindow(bool goneWhenAsked = false)
        : release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        const UniqueHandle created(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        thread_ = std::thread([this, &created, goneWhenAsked] {
            vorn::win32::UniqueWindow window = vorn::win32::CreateMessageWindow();
            value_ = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window.get()));
            SetEvent(created.get());
            HANDLE release = release_.get();
            if (goneWhenAsked &&
                MsgWaitForMultipleObjects(1, &release, FALSE, vorn::test::kHangGuardMs, QS_SENDMESSAGE) ==
                    WAIT_OBJECT_0 + 1) {
                window.reset();
            }
            WaitForSingleObject(release_.get(), INFINITE);
        });
        WaitForSingleObject(created.get(), vorn::test::kHangGuardMs);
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
    } else if (situation == SlotSituation::kHungWindow ||
               situation == SlotSituation::kGoneWhenAsked) {
        hung = std::make_unique<HungWindow>(situation == SlotSituation::kGoneWhenAsked);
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
        L"\"" + vorn::common::ExecutableFolder() + GetParam().program + L"\" " + GetParam().arguments;
    std::string output;
    EXPECT_EQ(GetParam().exitCode,
              vorn::common::RunCapturingOutput(notifier, output, vorn::test::kHangGuardMs, /*answerSentMessages=*/true))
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
    // --show reaches nothing, but exits as a notification would: 0 with a live window.
    {"ShowWithoutAHolder", SlotSituation::kNoHolder, L"--show", 1, {}, {"the slot is not available"}},
    {"ShowEmptySlot", SlotSituation::kEmpty, L"--show", 1, {}, {"no window stored yet"}},
    {"ShowLiveWindow", SlotSituation::kLiveWindow, L"--show", 0, {}, {"a live window of process"}},
    // The doctor posts nothing; it says what it finds, and what to do.
    {"DoctorNoHolder", SlotSituation::kNoHolder, L"--doctor", 1, {},
     {"slot: no process of this session holds it; start the host"}},
    {"DoctorEmptySlot", SlotSituation::kEmpty, L"--doctor", 1, {},
     {"slot: available", "value: 0: no window stored"}},
    {"DoctorLiveWindow", SlotSituation::kLiveWindow, L"--doctor", 0, {},
     {"slot: available", "is a live window of process", "notifier_tests.exe", "thread: responds",
      "integrity: the window's process runs at 0x00003000, this one at 0x00003000"}},
    // A window destroyed between the doctor's reads: the call failed at once, it did not
    // time out.
    {"DoctorWindowGoneWhileLooking", SlotSituation::kGoneWhenAsked, L"--doctor", 1, {},
     {"is a live window of process", "window: was destroyed while the doctor looked at it"}},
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
    const std::wstring notifier = L"\"" + vorn::common::ExecutableFolder() + L"vorn-notify.exe\" 5";
    int mismatches = 0;
    int delivered = 0;
    for (int run = 0; run < 20; ++run) {
        std::string output;
        const int code = vorn::common::RunCapturingOutput(notifier, output, vorn::test::kHangGuardMs, true);
        const size_t got = live.Drain().size();
        mismatches += (code == 0) != (got == 1) ? 1 : 0;
        delivered += static_cast<int>(got);
    }
    stop = true;
    flipper.join();
    EXPECT_EQ(0, mismatches) << delivered << " of 20 delivered";
}

}  // namespace
