// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>

#include "fresh_process.h"

int main(int argc, char** argv) {
    vorn::test::ParseChildOptions(argc, argv);
    // A child runs the one test it was started for, whichever shard its parent was.
    if (vorn::test::InChildProcess()) {
        _putenv("GTEST_TOTAL_SHARDS=");
        _putenv("GTEST_SHARD_INDEX=");
    }
    ::testing::InitGoogleTest(&argc, argv);
    return vorn::test::ChildExitCode(RUN_ALL_TESTS());
}
