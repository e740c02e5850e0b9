/* SPDX-License-Identifier: MIT */
// An environment variable that this process and the children it starts see, for the life
// of the object; what it was before comes back afterwards.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "environment.h"

namespace vorn::test {

class ScopedEnvironment {
public:
    // Sets `name` to `value`, or unsets it for std::nullopt.
    ScopedEnvironment(const wchar_t* name, const std::optional<std::wstring>& value)
        : name_(name), before_(Current(name)) {
        SetEnvironmentVariableW(name, value ? value->c_str() : nullptr);
    }
    ScopedEnvironment(const wchar_t* name, const wchar_t* value)
        : ScopedEnvironment(name, std::optional<std::wstring>(value)) {}
    ~ScopedEnvironment() { SetEnvironmentVariableW(name_, before_ ? before_->c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    static std::optional<std::wstring> Current(const wchar_t* name) {
        if (!vorn::common::EnvironmentVariableIsSet(name)) {
            return std::nullopt;
        }
        return vorn::common::EnvironmentVariable(name);
    }

    const wchar_t* name_;
    std::optional<std::wstring> before_;
};

}  // namespace vorn::test
