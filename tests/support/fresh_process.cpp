#include "fresh_process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "process.h"

namespace vorn::test {
namespace {

constexpr char kChildFlag[] = "--vorn-child";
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
    argv[argc] = nullptr;
}

int RerunThisTestInChild() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(info->test_suite_name()) + "." + info->name();
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring commandLine = L"\"" + std::wstring(self) + L"\" " + Widen(kChildFlag) +
                                     L" --gtest_brief=1 \"--gtest_filter=" + Widen(filter) +
                                     L"\"";
    return RunProcess(commandLine);
}

}  // namespace vorn::test
