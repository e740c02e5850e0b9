/*
 * Writes one line to stdout and flushes it, so piped output appears immediately.
 */
#include "text.h"

#include <cstdio>

namespace vorn::demo {

void PrintLine(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace vorn::demo
