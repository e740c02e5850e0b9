// SPDX-License-Identifier: MIT
// How a title reads as a version number: the rule on its own, in this one process.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

#include "proc_address.h"
#include "title_number.h"

namespace {

using vorn::service::TitleNumber;

// The reference: the swscanf of msvcrt.dll, which hosts have. It is taken from the DLL by
// name, since under mingw-w64 g++ std::swscanf is mingw's own scanf
// (__USE_MINGW_ANSI_STDIO, which libstdc++ forces on), with its own quirks.
using SwscanfFn = int(__cdecl*)(const wchar_t*, const wchar_t*, ...);

SwscanfFn MsvcrtSwscanf() {
    static const SwscanfFn reference = [] {
        HMODULE msvcrt = LoadLibraryW(L"msvcrt.dll");
        return msvcrt != nullptr ? vorn::win32::ProcAddress<SwscanfFn>(msvcrt, "swscanf")
                                 : nullptr;
    }();
    return reference;
}

int32_t RuntimeTitleNumber(const wchar_t* title) {
    int n = 0;
    MsvcrtSwscanf()(title, L"Quillo Pro %d", &n);
    return n;
}

// The number's text as msvcrt itself delimits it (its sign and digits), found with %n;
// empty when the title does not read as a number.
std::wstring RuntimeNumberText(const wchar_t* title) {
    int start = -1;
    int end = -1;
    MsvcrtSwscanf()(title, L"Quillo Pro %n", &start);
    MsvcrtSwscanf()(title, L"Quillo Pro %*d%n", &end);
    return start >= 0 && end > start ? std::wstring(title + start, title + end) : std::wstring();
}

// Whether a number's text, a sign and ASCII digits, lies outside int32.
bool OutsideInt32(const std::wstring& number) {
    size_t at = number.find_first_not_of(L"+-");
    if (at == std::wstring::npos || at > 1) {
        return false;
    }
    const bool negative = number[0] == L'-';
    std::wstring digits = number.substr(at);
    if (digits.find_first_not_of(L"0123456789") != std::wstring::npos) {
        return false;
    }
    digits.erase(0, std::min(digits.find_first_not_of(L'0'), digits.size()));
    const std::wstring limit = negative ? L"2147483648" : L"2147483647";
    return digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit);
}

// How the scanner's reading stands to msvcrt's: the same, or the one difference that is
// meant (a number outside int32: msvcrt wraps it, the scanner saturates), or a fault.
enum class Agreement { kSame, kSaturatedWhereTheRuntimeWraps, kDifferent };

Agreement Compare(const wchar_t* title, int32_t ours) {
    const int32_t runtime = RuntimeTitleNumber(title);
    if (ours == runtime) {
        return Agreement::kSame;
    }
    const std::wstring number = RuntimeNumberText(title);
    if (!OutsideInt32(number)) {
        return Agreement::kDifferent;
    }
    const int32_t saturated = number[0] == L'-' ? INT32_MIN : INT32_MAX;
    return ours == saturated ? Agreement::kSaturatedWhereTheRuntimeWraps : Agreement::kDifferent;
}

TEST(Reference, IsMsvcrtsOwnSwscanf) {
    ASSERT_NE(nullptr, MsvcrtSwscanf());
    HMODULE owner = nullptr;
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                       GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   reinterpret_cast<LPCWSTR>(MsvcrtSwscanf()), &owner));
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(owner, path, MAX_PATH);
    const std::wstring name = path;
    EXPECT_NE(std::wstring::npos, name.rfind(L"msvcrt.dll")) << std::string(name.begin(), name.end());
}

// A title as printable ASCII, every other code unit as \uXXXX; long ones cut.
std::string Escaped(const std::wstring& title) {
    std::string out;
    for (size_t i = 0; i < title.size() && i < 80; ++i) {
        const wchar_t unit = title[i];
        if (unit >= 0x20 && unit < 0x7F) {
            out += static_cast<char>(unit);
        } else {
            char code[8];
            std::snprintf(code, sizeof(code), "\\u%04X", static_cast<unsigned>(unit));
            out += code;
        }
    }
    return title.size() > 80 ? out + "... (" + std::to_string(title.size()) + " units)" : out;
}

struct TitleCase {
    std::wstring title;
    int32_t number;  // 0 or less: the title never makes an offer
    Agreement withTheRuntime = Agreement::kSame;
};

constexpr Agreement kWraps = Agreement::kSaturatedWhereTheRuntimeWraps;

void PrintTo(const TitleCase& c, std::ostream* os) {
    *os << '"' << std::string(c.title.begin(), c.title.begin() + std::min<size_t>(c.title.size(), 40))
        << (c.title.size() > 40 ? "...\"" : "\"") << " -> " << c.number;
}

class TitleNumbers : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleNumbers, ReadAsMsvcrtsSwscanfReadsThem) {
    const int32_t ours = TitleNumber(GetParam().title.c_str());
    EXPECT_EQ(GetParam().number, ours);
    EXPECT_EQ(GetParam().withTheRuntime, Compare(GetParam().title.c_str(), ours))
        << "the table itself no longer says what msvcrt does: it reads "
        << RuntimeTitleNumber(GetParam().title.c_str());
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
    {L"Quillo Pro -2147483648", INT32_MIN},
    // Outside int32 msvcrt wraps modulo 2^32 (2147483648 would read as INT32_MIN, an
    // offer of version 4294967308 as version 12): the scanner saturates instead.
    {L"Quillo Pro 2147483648", INT32_MAX, kWraps},
    {L"Quillo Pro 4294967296", INT32_MAX, kWraps},
    {L"Quillo Pro 4294967308", INT32_MAX, kWraps},
    {L"Quillo Pro 99999999999", INT32_MAX, kWraps},
    {L"Quillo Pro " + std::wstring(5000, L'9'), INT32_MAX, kWraps},
    {L"Quillo Pro -2147483649", INT32_MIN, kWraps},
    {L"Quillo Pro -99999999999", INT32_MIN, kWraps},
    // U+FFFF is a letter like any other: it ends the reading wherever it stands.
    {L"Quillo Pro\xFFFF" L"12", 0},
    {L"Quillo Pro \xFFFF-7", 0},
    {L"Quillo Pro\xFFFF 12", 0},
    {L"Quillo Pro -\xFFFF" L"7", 0},
    {L"Quillo\xFFFFPro 12", 0},
    {L"Quillo Pro 1\xFFFF" L"2", 1},
};

INSTANTIATE_TEST_SUITE_P(Titles, TitleNumbers, ::testing::ValuesIn(kTitleCases));

// --- The scanner against the runtime, side by side ---------------------------------------

// Counts the titles on which the scanner and msvcrt differ, naming the first few; the
// one meant difference (saturation outside int32) is counted apart.
class Differences {
public:
    void Check(const std::wstring& title) {
        ++checked_;
        const int32_t ours = TitleNumber(title.c_str());
        switch (Compare(title.c_str(), ours)) {
        case Agreement::kSame:
            break;
        case Agreement::kSaturatedWhereTheRuntimeWraps:
            ++saturated_;
            break;
        case Agreement::kDifferent:
            if (++count_ <= 10) {
                ADD_FAILURE() << "\"" << Escaped(title) << "\": the scanner reads " << ours
                              << ", msvcrt " << RuntimeTitleNumber(title.c_str());
            }
            break;
        }
    }
    ~Differences() {
        EXPECT_EQ(0u, count_) << "differences among " << checked_ << " titles";
        std::printf("%zu titles, %zu of them outside int32 (saturated where msvcrt wraps)\n",
                    checked_, saturated_);
    }

private:
    size_t count_ = 0;
    size_t saturated_ = 0;
    size_t checked_ = 0;
};

// Titles that match, with each place where the reading can turn.
const std::wstring kMatching[] = {
    L"Quillo Pro 12", L"Quillo Pro -7", L"Quillo\tPro\n+2147483647", L"QuilloPro0",
};

// Every code unit but NUL in every place of each matching title, once in place of the
// unit there and once before it.
TEST(ScannerAgainstMsvcrt, EveryCodeUnitInEveryPlace) {
    Differences differences;
    for (const std::wstring& base : kMatching) {
        for (size_t at = 0; at <= base.size(); ++at) {
            for (uint32_t unit = 1; unit <= 0xFFFF; ++unit) {
                std::wstring title = base;
                title.insert(at, 1, static_cast<wchar_t>(unit));
                differences.Check(title);
                if (at < base.size()) {
                    title.erase(at + 1, 1);
                    differences.Check(title);
                }
            }
        }
    }
}

// A bounded, seeded stream of mutations: units of each class, long digit runs, signs and
// blanks, several at a time.
TEST(ScannerAgainstMsvcrt, GeneratedTitles) {
    const std::vector<std::wstring> pieces = {
        L"0", L"9", L"12", L"-", L"+", L"--", L"+-", L" ", L"\t", L"\v", L"\f", L"\r\n",
        std::wstring(1, wchar_t(0x00A0)), std::wstring(1, wchar_t(0x3000)),
        std::wstring(1, wchar_t(0x2028)), std::wstring(1, wchar_t(0xFEFF)),
        std::wstring(1, wchar_t(0xFFFF)), std::wstring(1, wchar_t(0xFF11)),
        std::wstring(1, wchar_t(0x0661)), std::wstring(1, wchar_t(0xD800)),
        std::wstring(40, L'9'), std::wstring(12, L'0') + L"2147483648", L"2147483647",
        L"4294967295", L"Quillo", L"Pro", L"x", L"Q", L"P"};
    std::mt19937 random(20261223);
    Differences differences;
    for (int round = 0; round < 200000; ++round) {
        std::wstring title = kMatching[random() % std::size(kMatching)];
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int edit = 0; edit < edits; ++edit) {
            const size_t at = random() % (title.size() + 1);
            const std::wstring& piece = pieces[random() % pieces.size()];
            switch (random() % 3) {
            case 0:
                title.insert(at, piece);
                break;
            case 1:
                title.replace(at, 1, piece);
                break;
            default:
                title.erase(at, 1 + random() % 3);
                break;
            }
        }
        differences.Check(title);
    }
}

TEST(TitleNumbers, NullReadsAsNoNumber) { EXPECT_EQ(0, TitleNumber(nullptr)); }

}  // namespace
