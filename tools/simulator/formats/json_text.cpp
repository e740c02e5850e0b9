// SPDX-License-Identifier: MIT
#include "json_text.h"

#include <cstdio>

namespace vorn::simulator {
namespace {

// The length of the well-formed UTF-8 sequence that starts at byte `at` (a lead byte of
// 0xC2 to 0xF4), or 0: no overlong forms, surrogates or code points above U+10FFFF.
size_t Utf8SequenceAt(const std::string& text, size_t at) {
    const auto byte = [&](size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
    };
    const unsigned lead = byte(0);
    const size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    // The second byte's range depends on the lead; the others are 0x80..0xBF.
    const unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (length == 0 || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// Control characters as escapes, and with `quotes` the quote and the backslash too.
std::string Escape(const std::string& text, bool quotes) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto code = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (quotes && (c == '"' || c == '\\')) {
            out += '\\';
            out += c;
        } else if (code < 0x20 || code == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04x", code);
            out += escape;
        } else if (code < 0x80) {
            out += c;
        } else if (const size_t length = Utf8SequenceAt(text, i); length > 0) {
            out.append(text, i, length);
            i += length - 1;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\x%02X", code);
            out += escape;
        }
    }
    return out;
}

}  // namespace

std::string EscapeControls(const std::string& text) { return Escape(text, false); }

std::string JsonString(const std::string& text) { return "\"" + Escape(text, true) + "\""; }

}  // namespace vorn::simulator
