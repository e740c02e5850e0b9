// Runs a test in a fresh process of its own, for behaviour that a process owns for its
// whole life (the selection cache, the singleton, per-process counts).
#pragma once

namespace vorn::test {

// True in a process started by RerunThisTestInChild.
bool InChildProcess();

// Runs the current test again, alone, in a new process of this executable and returns its
// exit code (0 when it passed; -1 when it could not start or did not end in time).
int RerunThisTestInChild();

// Takes this process's own options out of argv; call before InitGoogleTest.
void ParseChildOptions(int& argc, char** argv);

}  // namespace vorn::test

// Put first in a test body: the parent runs the body in a child and checks that it passed;
// the child goes on with the body itself.
#define VORN_IN_FRESH_PROCESS()                                        \
    do {                                                               \
        if (!::vorn::test::InChildProcess()) {                         \
            ASSERT_EQ(0, ::vorn::test::RerunThisTestInChild())         \
                << "the test failed in its own process (output above)"; \
            return;                                                    \
        }                                                              \
    } while (0)
