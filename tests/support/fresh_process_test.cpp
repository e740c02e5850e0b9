// SPDX-License-Identifier: MIT
// The fresh-process runner itself: a child's outcome reaches the parent as it was.
#include <gtest/gtest.h>

#include "fresh_process.h"

namespace {

using vorn::test::ChildOutcome;
using vorn::test::RunTestsInChild;

// Run only in children, by name: disabled tests are left out of every normal run.
TEST(DISABLED_ChildOutcomes, Passes) { SUCCEED(); }
TEST(DISABLED_ChildOutcomes, Fails) { ADD_FAILURE() << "failing on purpose, in a child"; }
TEST(DISABLED_ChildOutcomes, Skips) { GTEST_SKIP() << "skipping on purpose, in a child"; }

struct OutcomeCase {
    const char* test;
    ChildOutcome outcome;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.test; }

class FreshProcess : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(FreshProcess, ReportsWhatTheChildDid) {
    if (vorn::test::InChildProcess()) {
        return;
    }
    EXPECT_EQ(GetParam().outcome,
              RunTestsInChild(std::string("DISABLED_ChildOutcomes.") + GetParam().test));
}

INSTANTIATE_TEST_SUITE_P(Cases, FreshProcess,
                         ::testing::Values(OutcomeCase{"Passes", ChildOutcome::kPassed},
                                           OutcomeCase{"Fails", ChildOutcome::kFailed},
                                           OutcomeCase{"Skips", ChildOutcome::kSkipped}),
                         [](const auto& info) { return std::string(info.param.test); });

// A skip among passes is a skip; a failure among skips is a failure.
TEST(FreshProcess, AFailureOutweighsASkip) {
    EXPECT_EQ(ChildOutcome::kSkipped, RunTestsInChild("DISABLED_ChildOutcomes.Passes:DISABLED_ChildOutcomes.Skips"));
    EXPECT_EQ(ChildOutcome::kFailed, RunTestsInChild("DISABLED_ChildOutcomes.Fails:DISABLED_ChildOutcomes.Skips"));
}

}  // namespace
