/* SPDX-License-Identifier: MIT */
// vorn-notify's command line, read from the wide command line as the user typed it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::notifier {

struct Action {
    enum Kind { kUpgradeEvent, kUnsupported, kShow } kind;
    int32_t code;
};

// A code: ASCII digits with an optional sign, in the 32-bit range; nothing else (no blanks,
// no other digits). False for anything else.
bool ParseCode(const std::wstring& text, int32_t& code);

// The actions of `args` (the arguments after the program's name), in order; false, with
// `error` saying why, for an argument that is neither a code nor an option, or none at all.
bool ParseActions(const std::vector<std::wstring>& args, std::vector<Action>& actions,
                  std::string& error);

}  // namespace vorn::notifier
