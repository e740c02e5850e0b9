/* SPDX-License-Identifier: MIT */
// Console output of the sample host: UTF-16 texts as UTF-8 lines.
#pragma once

#include <string>

#include "utf8.h"

namespace vorn::demo {

using vorn::common::Utf8;
inline std::string Utf8(const wchar_t* text) { return text != nullptr ? Utf8(std::wstring(text)) : ""; }

// Prints one line on standard output and flushes it, so that the order stays the same
// when the output goes to a pipe.
void PrintLine(const std::string& line);

}  // namespace vorn::demo
