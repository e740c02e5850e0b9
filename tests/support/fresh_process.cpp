// SPDX-License-Identifier: MIT
#include "fresh_process.h"

#include <gtest/gtest.h>

#include <cstring>

#include "module_path.h"
#include "process.h"

namespace vorn::test {
namespace {

constexpr char kChildFlag[] = "--vorn-child";
// A child that ran no failing test but skipped one exits with this, not 0.
constexpr int kSkippedExitCode = 77;
bool g_inChild = false;

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

bool InChildProcess() { return g_inChild; }

void ParseChildOptions(int& argc, char** argv) {
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], kChildFlag) == 0) {
            g_inChild = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    // Keeps argv null-terminated after the remaining options have moved down; kept never exceeds
    // the old argc, so the write stays inside the array.
    argv[argc] = nullptr;
}

int ChildExitCode(int gtestResult) {
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    // Only a zero result is replaced, so a failure outweighs a skip. The parent needs the separate
    // code because GoogleTest returns 0 for skipped tests.
    if (g_inChild && gtestResult == 0 && unit.skipped_test_count() > 0) {
        return kSkippedExitCode;
    }
    return gtestResult;
}

std::wstring ChildCommandLine(const std::string& filter) {
    return L"\"" + vorn::common::ExecutablePath() + L"\" " + Widen(kChildFlag) +
           L" --gtest_brief=1 --gtest_also_run_disabled_tests \"--gtest_filter=" + Widen(filter) +
           L"\"";
}

ChildOutcome RunTestsInChild(const std::string& filter) {
    switch (RunProcess(ChildCommandLine(filter))) {
    case 0:
        return ChildOutcome::kPassed;
    case kSkippedExitCode:
        return ChildOutcome::kSkipped;
    default:
        return ChildOutcome::kFailed;
    }
}

ChildOutcome RerunThisTestInChild() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return RunTestsInChild(std::string(info->test_suite_name()) + "." + info->name());
}

}  // namespace vorn::test
