#include "title_number.h"

#include <cwctype>

// A reader of "Quillo Pro %d" written out by hand: the C runtime's swscanf gave the same
// results, but a title took it about half a microsecond, most of the first selection. The
// differential test in tests/service/title_number_test.cpp holds the two to the same
// answers.
namespace vorn::service {
namespace {

constexpr wchar_t kWeof = 0xFFFF;

// White space as the runtime's scanf sees it: iswspace. Asked only outside ASCII, whose
// white space is fixed; iswspace(0xFFFF), the 16-bit WEOF, is false as for any other unit
// that is no space, so a U+FFFF ends the match like any other letter would.
bool IsSpace(wchar_t unit) {
    if (unit < 0x80) {
        return unit == L' ' || (unit >= L'\t' && unit <= L'\r');
    }
    return std::iswspace(unit) != 0;
}

const wchar_t* SkipSpace(const wchar_t* at) {
    while (IsSpace(*at)) {
        ++at;
    }
    return at;
}

// Moves past `word` when the text continues with it, unit for unit.
bool Match(const wchar_t*& at, const wchar_t* word) {
    const wchar_t* text = at;
    for (; *word != L'\0'; ++word, ++text) {
        if (*text != *word) {
            return false;
        }
    }
    at = text;
    return true;
}

// %d: an optional sign and at least one ASCII digit; out-of-range values saturate at
// INT32_MAX and INT32_MIN, as the runtime's conversion does. 0 for no number.
int32_t ReadNumber(const wchar_t* at) {
    const bool negative = *at == L'-';
    if (*at == L'-' || *at == L'+') {
        ++at;
    }
    constexpr uint64_t kPastTheRange = uint64_t{1} << 31;
    uint64_t magnitude = 0;
    for (; *at >= L'0' && *at <= L'9'; ++at) {
        magnitude = magnitude * 10 + static_cast<uint64_t>(*at - L'0');
        magnitude = magnitude > kPastTheRange ? kPastTheRange : magnitude;
    }
    if (negative) {
        return magnitude >= kPastTheRange ? INT32_MIN : -static_cast<int32_t>(magnitude);
    }
    return magnitude >= kPastTheRange ? INT32_MAX : static_cast<int32_t>(magnitude);
}

}  // namespace

int32_t TitleNumber(const wchar_t* title) {
    if (title == nullptr) {
        return 0;
    }
    const wchar_t* at = title;
    if (!Match(at, L"Quillo")) {
        return 0;
    }
    at = SkipSpace(at);
    if (!Match(at, L"Pro")) {
        return 0;
    }
    at = SkipSpace(at);
    // The runtime's %d drops the unit that ended its white space when that unit is U+FFFF:
    // 0xFFFF is WEOF for a 16-bit wchar_t, and an end of input cannot be put back. So one
    // U+FFFF right before the number is passed over (two are not, nor one after the sign).
    if (*at == kWeof) {
        ++at;
    }
    return ReadNumber(at);
}

}  // namespace vorn::service
