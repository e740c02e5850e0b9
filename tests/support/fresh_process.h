/* SPDX-License-Identifier: MIT */
// Runs a test in a fresh process of its own, for behaviour that a process owns for its
// whole life (the selection cache, the singleton, per-process counts).
#pragma once

#include <string>

namespace vorn::test {

// How a test ended in its own process.
enum class ChildOutcome { kPassed, kFailed, kSkipped };

// True in a process started by RerunThisTestInChild.
bool InChildProcess();

// The command line of a new process of this executable that runs the tests `filter`
// selects (disabled ones included), alone, as a child.
std::wstring ChildCommandLine(const std::string& filter);

// Runs ChildCommandLine(filter) and waits for it. kFailed also when it could not start or
// did not end in time.
ChildOutcome RunTestsInChild(const std::string& filter);

// Runs the current test again in a new process, as RunTestsInChild does.
ChildOutcome RerunThisTestInChild();

// Takes this process's own options out of argv; call before InitGoogleTest.
void ParseChildOptions(int& argc, char** argv);

// What a child's main returns: its exit code tells the parent a skip from a pass.
int ChildExitCode(int gtestResult);

}  // namespace vorn::test

// Put first in a test body: the parent runs the body in a child and takes its outcome (a
// skip there is a skip here); the child goes on with the body itself.
#define VORN_IN_FRESH_PROCESS()                                                   \
    do {                                                                          \
        if (!::vorn::test::InChildProcess()) {                                    \
            const ::vorn::test::ChildOutcome outcome_ =                           \
                ::vorn::test::RerunThisTestInChild();                             \
            if (outcome_ == ::vorn::test::ChildOutcome::kSkipped) {               \
                GTEST_SKIP() << "skipped in its own process (output above)";      \
            }                                                                     \
            ASSERT_EQ(::vorn::test::ChildOutcome::kPassed, outcome_)              \
                << "the test failed in its own process (output above)";           \
            return;                                                               \
        }                                                                         \
    } while (0)
