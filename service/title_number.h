/* SPDX-License-Identifier: MIT */
// How a catalog title reads as a version number.
#pragma once

#include <cstdint>

namespace vorn::service {

// The N of a title that reads as "Quillo Pro N", as msvcrt.dll's
// swscanf(title, L"Quillo Pro %d", &n) with n = 0 reads it: each blank of the pattern
// matches any run of white space (iswspace), none included; N may carry a sign and leading
// white space and has ASCII digits only; anything after it is ignored. One exception: an
// N outside int32 saturates at INT32_MAX or INT32_MIN, where msvcrt wraps it. 0 for a
// title that does not match, and for null.
int32_t TitleNumber(const wchar_t* title);

}  // namespace vorn::service
