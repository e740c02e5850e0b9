// SPDX-License-Identifier: MIT
#include "environment.h"

#include <windows.h>

namespace vorn::common {

std::wstring EnvironmentVariable(const wchar_t* name) {
    std::wstring value(64, L'\0');
    for (;;) {
        // The length without the NUL when it fitted, else the room it needs with the NUL.
        const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        value.resize(length);
    }
}

bool EnvironmentVariableIsSet(const wchar_t* name) {
    wchar_t first[1];
    SetLastError(ERROR_SUCCESS);
    return GetEnvironmentVariableW(name, first, 1) > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND;
}

}  // namespace vorn::common
