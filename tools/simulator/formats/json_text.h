/* SPDX-License-Identifier: MIT */
// Texts for messages and for JSON lines, without a parser: what the trace and every
// message of the simulator's files write.
#pragma once

#include <string>

namespace vorn::simulator {

// `text` with control characters written as escapes (\n, \t, \u001b ...) and bytes that
// are not UTF-8 as \xNN, for messages that must stay one line of valid UTF-8.
std::string EscapeControls(const std::string& text);

// `text` as a JSON string, quotes included; bytes that are not UTF-8 become \xNN text.
std::string JsonString(const std::string& text);

}  // namespace vorn::simulator
