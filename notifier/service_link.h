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

    bool NotifyUpgradeEvent(int32_t event) const { return notifyUpgrade_(event); }
    BOOL NotifyUnsupportedType() const { return notifyUnsupported_(); }

private:
    bool(__cdecl* notifyUpgrade_)(int32_t) = nullptr;
    BOOL(__cdecl* notifyUnsupported_)() = nullptr;
};

}  // namespace vorn::notifier
