/* SPDX-License-Identifier: MIT */
// Reading this process's environment.
#pragma once

#include <string>

namespace vorn::common {

// The value of the environment variable `name`, however long; empty when it is not set
// (or is set to nothing).
std::wstring EnvironmentVariable(const wchar_t* name);

// Whether `name` is set, to nothing or to something.
bool EnvironmentVariableIsSet(const wchar_t* name);

}  // namespace vorn::common
