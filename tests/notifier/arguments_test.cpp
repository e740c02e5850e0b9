// SPDX-License-Identifier: MIT
// vorn-notify's command line, as a pure rule: codes are ASCII digits with an optional sign,
// read from the wide command line, so that no blank or other script's digits pass for one.
#include <gtest/gtest.h>

#include <string>

#include "arguments.h"

namespace {

// Each row pairs a text with the verdict expected of ParseCode. The test compares `code` only when
// `valid` is true, so rejected rows leave it at 0 and say nothing about the output value after a
// failure.
struct CodeCase {
    const char* name;
    std::wstring text;
    bool valid;
    int32_t code = 0;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in place
// of its raw bytes.
void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }

class Code : public ::testing::TestWithParam<CodeCase> {};

TEST_P(Code, IsReadOnlyFromAsciiDigits) {
    // No accepted row expects 12345, so a ParseCode that returned true without storing a result
    // would fail the comparison below.
    int32_t code = 12345;
    EXPECT_EQ(GetParam().valid, vorn::notifier::ParseCode(GetParam().text, code));
    if (GetParam().valid) {
        EXPECT_EQ(GetParam().code, code);
    }
}

// The range rows sit on both sides of each limit: 2147483647 is accepted and 2147483648 refused,
// -2147483648 accepted and -2147483649 refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, Code,
    ::testing::Values(CodeCase{"Plain", L"5", true, 5}, CodeCase{"Signed", L"-7", true, -7},
                      CodeCase{"Plus", L"+3", true, 3}, CodeCase{"Zeros", L"007", true, 7},
                      CodeCase{"Lowest", L"-2147483648", true, INT32_MIN},
                      CodeCase{"Highest", L"2147483647", true, INT32_MAX},
                      CodeCase{"AboveTheRange", L"2147483648", false},
                      CodeCase{"BelowTheRange", L"-2147483649", false},
                      CodeCase{"ManyDigits", L"99999999999999999999999", false},
                      CodeCase{"LeadingBlank", L" 5", false}, CodeCase{"TrailingBlank", L"5 ", false},
                      CodeCase{"FullWidthDigits", L"\uFF11\uFF12", false},
                      CodeCase{"ArabicIndicDigit", L"\u0665", false}, CodeCase{"SignAlone", L"-", false},
                      CodeCase{"Empty", L"", false}, CodeCase{"Hex", L"0x10", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Actions, AreReadInOrderAndAnythingElseIsNamed) {
    std::vector<vorn::notifier::Action> actions;
    std::string error;
    ASSERT_TRUE(vorn::notifier::ParseActions({L"3", L"--unsupported", L"--show", L"-1"}, actions, error));
    // An ASSERT, because the indexing below would run past the end of a shorter vector.
    ASSERT_EQ(4u, actions.size());
    EXPECT_EQ(vorn::notifier::Action::kUpgradeEvent, actions[0].kind);
    EXPECT_EQ(3, actions[0].code);
    EXPECT_EQ(vorn::notifier::Action::kUnsupported, actions[1].kind);
    EXPECT_EQ(vorn::notifier::Action::kShow, actions[2].kind);
    EXPECT_EQ(-1, actions[3].code);
    actions.clear();
    EXPECT_FALSE(vorn::notifier::ParseActions({L"3", L"\uFF15"}, actions, error));
    // The message quotes the refused argument in UTF-8: the full-width digit U+FF15 becomes the
    // bytes EF BC 95.
    EXPECT_EQ("'\xEF\xBC\x95' is neither a 32-bit integer nor an option", error);
    EXPECT_FALSE(vorn::notifier::ParseActions({}, actions, error));
    EXPECT_EQ("nothing to do", error);
}

}  // namespace
