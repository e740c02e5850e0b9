// SPDX-License-Identifier: MIT
#include "command_line.h"

#include <windows.h>
#include <shellapi.h>

namespace vorn::common {

std::vector<std::wstring> CommandLineArguments() {
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> args;
    // A failed split leaves argv null and yields an empty list.
    for (int i = 1; argv != nullptr && i < count; ++i) {
        args.emplace_back(argv[i]);
    }
    LocalFree(argv);
    return args;
}

}  // namespace vorn::common
