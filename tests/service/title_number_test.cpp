// How a title reads as a version number: the rule on its own, in this one process.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "title_number.h"

namespace {

using vorn::service::TitleNumber;

struct TitleCase {
    std::wstring title;
    int32_t number;  // 0 or less: the title never makes an offer
};

void PrintTo(const TitleCase& c, std::ostream* os) {
    *os << '"' << std::string(c.title.begin(), c.title.begin() + std::min<size_t>(c.title.size(), 40))
        << (c.title.size() > 40 ? "...\"" : "\"") << " -> " << c.number;
}

class TitleNumbers : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleNumbers, ReadAsTheRuntimesScanfReadsThem) {
    EXPECT_EQ(GetParam().number, TitleNumber(GetParam().title.c_str()));
}

const TitleCase kTitleCases[] = {
    {L"Quillo Pro 12", 12},
    {L"Quillo Pro12", 12},        // a blank in the pattern also matches no white space
    {L"QuilloPro 12", 12},
    {L"Quillo   Pro\t 12", 12},   // ... and any run of it
    {L"Quillo Pro 012", 12},
    {L"Quillo Pro +12", 12},
    {L"Quillo Pro 12abc", 12},
    {L"Quillo Pro 12 " + std::wstring(200000, L'x'), 12},
    {L"Quillo Pro " + std::wstring(100000, L'0') + L"12", 12},
    {L" Quillo Pro 12", 0},       // a leading blank does not match the first letter
    {L"quillo pro 12", 0},
    {L"Quillo Pro", 0},
    {L"Quillo Pro x12", 0},
    {L"", 0},
    {std::wstring(200000, L'x'), 0},
    {L"Quillo Pro 0", 0},
    {L"Quillo Pro -3", -3},
    {L"Quillo Pro 2147483647", INT32_MAX},
    {L"Quillo Pro 2147483648", INT32_MAX},  // the runtime's swscanf saturates on overflow
    {L"Quillo Pro 4294967296", INT32_MAX},
    {L"Quillo Pro 99999999999", INT32_MAX},
    {L"Quillo Pro " + std::wstring(5000, L'9'), INT32_MAX},
    {L"Quillo Pro -2147483648", INT32_MIN},
    {L"Quillo Pro -2147483649", INT32_MIN},
    {L"Quillo Pro -99999999999", INT32_MIN},
};

INSTANTIATE_TEST_SUITE_P(Titles, TitleNumbers, ::testing::ValuesIn(kTitleCases));

TEST(TitleNumbers, NullReadsAsNoNumber) { EXPECT_EQ(0, TitleNumber(nullptr)); }

}  // namespace
