/* SPDX-License-Identifier: MIT */
// VornService.dll as vorn-notify reaches it: loaded by name only when a notification is
// to be posted, so that the notifier starts anywhere, beside nothing, and can say what is
// missing.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace vorn::notifier {

class ServiceLink {
public:
    // Loads VornService.dll from this program's folder or the loader's search path; false,
    // with `problem` saying why and where it goes, when it does not load.
    bool Load(std::string& problem);

    // NotifyUpgradeEvent and NotifyUnsupportedType, each returning what its post did
    // (VORN_POST_*).
    int32_t PostUpgradeEvent(int32_t event) const { return postUpgrade_(event); }
    int32_t PostUnsupportedType() const { return postUnsupported_(); }

private:
    int32_t(__cdecl* postUpgrade_)(int32_t) = nullptr;
    int32_t(__cdecl* postUnsupported_)() = nullptr;
};

}  // namespace vorn::notifier
