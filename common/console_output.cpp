// SPDX-License-Identifier: MIT
#include "console_output.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include "utf8.h"

namespace vorn::common {

void SetUpConsoleOutput() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

void WriteLine(std::FILE* stream, const std::string& utf8) {
    // WriteConsoleW bypasses the stream's buffer, so text still waiting there must go out first.
    std::fflush(stream);
    HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    // Fails for a pipe or a file, which then gets the UTF-8 bytes unchanged.
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring text = Wide(utf8 + "\n");
        DWORD written = 0;
        WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    std::fputs(utf8.c_str(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

}  // namespace vorn::common
