/* SPDX-License-Identifier: MIT */
// Standard output and error of the programs beside the DLL, set up for UTF-8 text.
#pragma once

#include <cstdio>
#include <string>

namespace vorn::common {

// Call first in main: lines end in LF alone, also on a pipe or in a file (the C runtime
// would write CRLF).
void SetUpConsoleOutput();

// Writes one line of UTF-8 text to `stream` (stdout or stderr) and flushes it, so that the
// order stays the same on a pipe. A console gets it as UTF-16, so that every character
// shows right whatever the console's code page.
void WriteLine(std::FILE* stream, const std::string& utf8);

}  // namespace vorn::common
