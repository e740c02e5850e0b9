/* SPDX-License-Identifier: MIT */
// A program's arguments as the user typed them, from the wide command line: no code page
// stands between them and the program.
#pragma once

#include <string>
#include <vector>

namespace vorn::common {

// The arguments after the program's name.
std::vector<std::wstring> CommandLineArguments();

}  // namespace vorn::common
