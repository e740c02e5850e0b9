// SPDX-License-Identifier: MIT
#include "console_text.h"

#include "console_output.h"

namespace vorn::demo {

void PrintLine(const std::string& line) { vorn::common::WriteLine(stdout, line); }

}  // namespace vorn::demo
