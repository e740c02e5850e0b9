// SPDX-License-Identifier: MIT
// Which threads are inside a purchase: the table's rule, with made-up thread ids and stack
// addresses (the stack grows down from kBase).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "purchase_marks.h"

namespace {

using vorn::service::PurchaseEntry;
using vorn::service::PurchaseMarks;

constexpr uintptr_t kBase = 0x00600000;  // the top of the stack
constexpr uintptr_t kOuter = 0x005ff000;  // a purchase's frame
constexpr uintptr_t kDeeper = 0x005fe000;  // a frame that an outer purchase's pump calls
constexpr uint32_t kThread = 0x104;

// One call on a thread that has marked itself at kOuter, as each case meets it.
struct Case {
    const char* name;
    uintptr_t frame;      // the new call's frame
    uintptr_t stackBase;  // the new call's stack
    PurchaseEntry expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class AfterAMark : public ::testing::TestWithParam<Case> {};

TEST_P(AfterAMark, IsNestedOnlyBelowALivePurchase) {
    PurchaseMarks marks;
    size_t slot = PurchaseMarks::kSlots;
    ASSERT_EQ(PurchaseEntry::kEntered, marks.Enter(kThread, kOuter, kBase, &slot));
    const Case& c = GetParam();
    size_t again = PurchaseMarks::kSlots;
    EXPECT_EQ(c.expected, marks.Enter(kThread, c.frame, c.stackBase, &again));
    if (c.expected == PurchaseEntry::kEntered) {
        EXPECT_EQ(slot, again) << "a stale mark is taken over, not doubled";
    }
}

const Case kCases[] = {
    // A timer or a second click that the purchase library's pump runs.
    {"NestedInThePurchase", kDeeper, kBase, PurchaseEntry::kNested},
    // The purchase was left by a longjmp or a caught exception; the host buys again
    // from where it called first, or from further up.
    {"FromTheSameFrameAfterItWasLeft", kOuter, kBase, PurchaseEntry::kEntered},
    {"FromAShallowerFrameAfterItWasLeft", kOuter + 0x100, kBase, PurchaseEntry::kEntered},
    // The thread ended inside a purchase and a new one got its id, with another stack.
    {"OnAnotherStackWithTheSameId", 0x004ff000, 0x00500000, PurchaseEntry::kEntered},
};

INSTANTIATE_TEST_SUITE_P(Calls, AfterAMark, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PurchaseMarks, LeavingFreesTheMarkForTheNextPurchase) {
    PurchaseMarks marks;
    size_t slot = 0;
    ASSERT_EQ(PurchaseEntry::kEntered, marks.Enter(kThread, kOuter, kBase, &slot));
    marks.Leave(slot);
    EXPECT_EQ(PurchaseEntry::kEntered, marks.Enter(kThread, kDeeper, kBase, &slot));
}

TEST(PurchaseMarks, OtherThreadsBuySideBySide) {
    PurchaseMarks marks;
    size_t slot = 0;
    ASSERT_EQ(PurchaseEntry::kEntered, marks.Enter(kThread, kOuter, kBase, &slot));
    EXPECT_EQ(PurchaseEntry::kEntered, marks.Enter(kThread + 4, kDeeper, kBase, &slot));
}

// With every mark another thread's, nobody can tell a nested call: it is refused.
TEST(PurchaseMarks, AFullTableRefusesInsteadOfGuessing) {
    PurchaseMarks marks;
    size_t slot = 0;
    for (uint32_t i = 0; i < PurchaseMarks::kSlots; ++i) {
        ASSERT_EQ(PurchaseEntry::kEntered, marks.Enter(0x1000 + 4 * i, kOuter, kBase, &slot));
    }
    EXPECT_EQ(PurchaseEntry::kUndecided, marks.Enter(kThread, kOuter, kBase, &slot));
    marks.Leave(3);
    EXPECT_EQ(PurchaseEntry::kEntered, marks.Enter(kThread, kOuter, kBase, &slot));
    EXPECT_EQ(3u, slot);
}

// Threads that mark themselves at once each get a mark of their own.
TEST(PurchaseMarks, RacingThreadsTakeDistinctMarks) {
    PurchaseMarks marks;
    constexpr int kThreads = 16;
    std::vector<size_t> slots(kThreads, PurchaseMarks::kSlots);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            ready.fetch_add(1);
            while (ready.load() < kThreads) {
                std::this_thread::yield();
            }
            EXPECT_EQ(PurchaseEntry::kEntered, marks.Enter(0x2000 + 4 * i, kOuter, kBase, &slots[i]));
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots.end(), std::adjacent_find(slots.begin(), slots.end()));
}

}  // namespace
