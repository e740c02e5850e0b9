/* SPDX-License-Identifier: MIT */
// A file that a reader of the simulator must refuse, and the one line it must say: shared
// by the tables of catalog files and of scenario files.
#pragma once

#include <ostream>
#include <string>

namespace vorn::test {

struct RefusedCase {
    const char* name;
    std::string contents;
    std::string error;  // what follows "FILE: "
    // The JSON parser's own words follow, in parentheses: they are its, not ours to test.
    bool thenTheParsersWords = false;
};

inline void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

}  // namespace vorn::test
