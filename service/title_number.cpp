// SPDX-License-Identifier: MIT
#include "title_number.h"

#include <cwctype>

// A reader of "Quillo Pro %d" written out by hand: msvcrt.dll's swscanf gives the same
// results, but a title took it about half a microsecond, most of the first selection. The
// differential test in tests/service/title_number_test.cpp holds the two to the same
// answers, except for numbers outside int32, which msvcrt wraps and this reader saturates.
namespace vorn::service {
namespace {

// White space as the runtime's scanf sees it: iswspace. Asked only outside ASCII, whose
// white space is fixed.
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
// INT32_MAX and INT32_MIN (msvcrt would wrap them modulo 2^32, which would read a huge
// version as a small or negative one). 0 for no number.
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
    return ReadNumber(SkipSpace(at));
}

}  // namespace vorn::service
