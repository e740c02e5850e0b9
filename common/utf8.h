/* SPDX-License-Identifier: MIT */
// Conversions between the platform's UTF-16 texts and UTF-8, for the programs beside the
// DLL (the simulator and the sample host); the DLL itself needs none.
#pragma once

#include <string>

namespace vorn::common {

std::string Utf8(const std::wstring& text);
std::wstring Wide(const std::string& utf8);

}  // namespace vorn::common
