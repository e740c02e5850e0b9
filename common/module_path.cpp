// SPDX-License-Identifier: MIT
#include "module_path.h"

#include <windows.h>

namespace vorn::common {

std::wstring ExecutablePath() {
    // GetModuleFileNameW cuts the path to the buffer without saying so, other than by
    // filling it: grow until it fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring ExecutableFolder() {
    const std::wstring path = ExecutablePath();
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

}  // namespace vorn::common
