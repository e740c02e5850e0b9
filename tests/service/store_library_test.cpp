// SPDX-License-Identifier: MIT
// The store library bound at first need: a player linked with the import library starts
// and answers by value whatever the state of Vorn.dll on the user's machine, and says why.
// Each situation is a folder of its own beside the build's programs, and its player a
// fresh process (store_probe).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "hang_guard.h"
#include "module_path.h"
#include "process_start.h"

namespace {

struct StoreSituation {
    const char* name;  // the folder, under store-situations
    bool hostLoadsItsOwn;
    // What the player prints, line by line.
    std::string error;
    std::string pathEnd;  // how the store path ends; empty: no path
    bool offer;
};

void PrintTo(const StoreSituation& s, std::ostream* os) { *os << s.name; }

// The lines that the player prints when no usable Vorn.dll is bound, or when the sample
// offer of the simulator is.
std::string Expected(const StoreSituation& s) {
    std::string lines = s.hostLoadsItsOwn ? "host-loaded=1\n" : "";
    lines += std::string("offer=") + (s.offer ? "1" : "0") + "\n";
    lines += "error=" + s.error + "\n";
    lines += "path=" + (s.pathEnd.empty() ? std::string() : "*" + s.pathEnd) + "\n";
    if (s.offer) {
        lines += "price=6\ntitle=Quillo Pro 12\ndiscounted=1\ncatalog=0x00000000\nitems=0x00000000 set\nbuy=1\n"
                 "purchase=1 set\nloaded=1\n";
    } else {
        lines += "price=0\ntitle=(null)\ndiscounted=0\ncatalog=0x8007007E\nitems=0x8007007E untouched\nbuy=0\n"
                 "purchase=6 untouched\nloaded=0\n";
    }
    return lines + "init=200 noupsell=1\nnotified=1\n";
}

// The player's output with plain line ends and the start of its store path cut down to
// "*", so that the situation's folder, wherever the build is, reads the same.
std::string Normalized(std::string output, const std::string& pathEnd) {
    output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
    const size_t start = output.find("path=");
    const size_t end = output.find('\n', start);
    if (pathEnd.empty() || start == std::string::npos || end == std::string::npos) {
        return output;
    }
    const std::string path = output.substr(start + 5, end - start - 5);
    if (path.size() >= pathEnd.size() && path.compare(path.size() - pathEnd.size(), pathEnd.size(), pathEnd) == 0) {
        output.replace(start + 5, path.size() - pathEnd.size(), "*");
    }
    return output;
}

class StoreLibrary : public ::testing::TestWithParam<StoreSituation> {};

TEST_P(StoreLibrary, NeverStopsThePlayerAndSaysWhy) {
    const StoreSituation& s = GetParam();
    const std::wstring situations = vorn::common::ExecutableFolder() + L"..\\store-situations\\";
    const std::wstring folder = situations + std::wstring(s.name, s.name + std::strlen(s.name));
    std::wstring command = L"\"" + folder + L"\\store_probe.exe\"";
    if (s.hostLoadsItsOwn) {
        command += L" \"" + situations + L"elsewhere\\Vorn.dll\"";
    }
    std::string output;
    EXPECT_EQ(0, vorn::common::RunCapturingOutput(command, output, vorn::test::kHangGuardMs)) << output;
    EXPECT_EQ(Expected(s), Normalized(output, s.pathEnd));
}

const StoreSituation kSituations[] = {
    {"absent", false, "126", "", false},
    {"present", false, "0", "\\store-situations\\present\\Vorn.dll", true},
    {"incomplete", false, "127", "", false},
    {"failing", false, "1114", "", false},
    {"not-an-image", false, "193", "", false},
    // The Vorn.dll beside the player is no image: the one the player loaded is used.
    {"host-loaded", true, "0", "\\store-situations\\elsewhere\\Vorn.dll", true},
};

INSTANTIATE_TEST_SUITE_P(Situations, StoreLibrary, ::testing::ValuesIn(kSituations),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 c = c == '-' ? '_' : c;
                             }
                             return name;
                         });

// A Vorn.dll whose initialization calls back into VornService.dll, which is binding it on
// that thread: the call gets ERROR_POSSIBLE_DEADLOCK at once, never cached, and the binding
// goes on (the call waited for itself for good before).
TEST(StoreLibraryReentered, AnswersTheCallAtOnceAndBindsTheLibrary) {
    const std::wstring folder = vorn::common::ExecutableFolder() + L"..\\store-situations\\reentrant";
    std::string output;
    ASSERT_EQ(0, vorn::common::RunCapturingOutput(L"\"" + folder + L"\\store_probe.exe\"", output,
                                                  vorn::test::kHangGuardMs))
        << output;
    output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
    EXPECT_NE(std::string::npos, output.find("error=0\n")) << output;
    EXPECT_NE(std::string::npos, output.find("purchase=7 untouched\n")) << output;  // no catalog
    EXPECT_NE(std::string::npos, output.find("reentrant=1131\n")) << output;
}

}  // namespace
