// SPDX-License-Identifier: MIT
#include "service_link.h"

#include "VornService.h"
#include "module_path.h"
#include "proc_address.h"
#include "system_message.h"

namespace vorn::notifier {
namespace {

bool Beside(const wchar_t* file) {
    return GetFileAttributesW((common::ExecutableFolder() + file).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

bool ServiceLink::Load(std::string& problem) {
    if (postUpgrade_ != nullptr) {
        return true;
    }
    // Held for the rest of the process, as the DLL holds itself. It needs no Vorn.dll to
    // notify: it binds the store library only for the offer.
    HMODULE dll = LoadLibraryW(L"VornService.dll");
    if (dll == nullptr) {
        const std::string why = common::SystemMessage(GetLastError(), L"VornService.dll");
        problem = "VornService.dll does not load (" + why + "): ";
        problem += Beside(L"VornService.dll")
                       ? "it, or a DLL it needs, is damaged or is not a 32-bit DLL"
                       : "put vorn-notify.exe in the host's folder, beside VornService.dll";
        return false;
    }
    postUpgrade_ = win32::ProcAddress<decltype(postUpgrade_)>(dll, "VornService_PostUpgradeEvent");
    postUnsupported_ =
        win32::ProcAddress<decltype(postUnsupported_)>(dll, "VornService_PostUnsupportedType");
    if (postUpgrade_ == nullptr || postUnsupported_ == nullptr) {
        problem = "VornService.dll lacks VornService_PostUpgradeEvent or "
                  "VornService_PostUnsupportedType: it is older than 1.2.0, which vorn-notify needs";
        postUpgrade_ = nullptr;
        return false;
    }
    return true;
}

}  // namespace vorn::notifier
