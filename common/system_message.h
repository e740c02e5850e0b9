/* SPDX-License-Identifier: MIT */
// The system's own words for a Win32 error, for the programs' messages.
#pragma once

#include <windows.h>

#include <string>

namespace vorn::common {

// "error N: <the system's message>", in UTF-8 on one line; "error N" alone when the system
// has no message for it. A message that names what it is about (%1, as error 193's "%1 is
// not a valid Win32 application") names `subject` there.
std::string SystemMessage(DWORD error, const std::wstring& subject = L"the file");

}  // namespace vorn::common
