/* SPDX-License-Identifier: MIT */
// Where this program lives: the programs, DLLs and tests find their neighbours from here.
#pragma once

#include <string>

namespace vorn::common {

// The full path of this process's executable, however long.
std::wstring ExecutablePath();

// The folder of this process's executable, with a trailing backslash.
std::wstring ExecutableFolder();

}  // namespace vorn::common
