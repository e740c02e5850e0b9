/* SPDX-License-Identifier: MIT */
// The system's own words for a Win32 error, for the programs' messages.
#pragma once

#include <windows.h>

#include <string>

namespace vorn::common {

// "error N: <the system's message>", in UTF-8 on one line; "error N" alone when the system
// has no message for it.
std::string SystemMessage(DWORD error);

}  // namespace vorn::common
