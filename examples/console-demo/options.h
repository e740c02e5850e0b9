/* SPDX-License-Identifier: MIT */
// The sample host's command line.
#pragma once

#include <string>
#include <vector>

namespace vorn::demo {

struct Options {
    std::vector<std::wstring> keys;       // --key NAME: further properties to print
    bool buy = true;                      // --no-buy turns the purchase off
    unsigned quietMs = 5000;              // --quiet-ms N: a stop, or no event, for N ms ends it
    std::wstring catalog;                 // --catalog FILE: a JSON catalog for the simulator
    bool gui = false;                     // --gui, alone: start the reference host instead
    bool help = false;                    // --help, alone: the options and exit codes
    std::vector<std::wstring> notifiers;  // --run-notifier "ARGS": vorn-notify runs to start
};

extern const char kUsage[];
extern const char kHelp[];  // what --help prints after the usage line

// Fills `options` from the arguments after the program name; false with `error` set to
// what is wrong.
bool ParseOptions(const std::vector<std::wstring>& args, Options& options, std::string& error);

}  // namespace vorn::demo
