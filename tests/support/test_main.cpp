#include <gtest/gtest.h>

#include "fresh_process.h"

int main(int argc, char** argv) {
    vorn::test::ParseChildOptions(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return vorn::test::ChildExitCode(RUN_ALL_TESTS());
}
