// SPDX-License-Identifier: MIT
#include "system_message.h"

#include "utf8.h"

namespace vorn::common {

std::string SystemMessage(DWORD error, const std::wstring& subject) {
    wchar_t text[512];
    // Every insert a system message may hold (%1 to %9) is the subject.
    DWORD_PTR inserts[9];
    for (DWORD_PTR& insert : inserts) {
        insert = reinterpret_cast<DWORD_PTR>(subject.c_str());
    }
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                                  nullptr, error, 0, text, 512, reinterpret_cast<va_list*>(inserts));
    // The system ends its messages with a line break, and often a full stop.
    while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n' ||
                          text[length - 1] == L' ' || text[length - 1] == L'.')) {
        --length;
    }
    std::string message = "error " + std::to_string(error);
    return length > 0 ? message + ": " + Utf8(std::wstring(text, length)) : message;
}

}  // namespace vorn::common
