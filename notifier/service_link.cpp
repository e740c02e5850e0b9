#include "service_link.h"

#include "VornService.h"
#include "module_path.h"
#include "proc_address.h"

namespace vorn::notifier {
namespace {

bool Beside(const wchar_t* file) {
    return GetFileAttributesW((win32::ExecutableFolder() + file).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

bool ServiceLink::Load(std::string& problem) {
    if (notifyUpgrade_ != nullptr) {
        return true;
    }
    // Held for the rest of the process, as the DLL holds itself. It needs no Vorn.dll to
    // notify: it binds the store library only for the offer.
    HMODULE dll = LoadLibraryW(L"VornService.dll");
    if (dll == nullptr) {
        problem = "VornService.dll does not load (error " + std::to_string(GetLastError()) + "): ";
        if (!Beside(L"VornService.dll")) {
            problem += "put vorn-notify.exe in the host's folder, beside VornService.dll";
        } else {
            problem += "one of the DLLs it needs is missing or damaged";
        }
        return false;
    }
    notifyUpgrade_ = win32::ProcAddress<decltype(notifyUpgrade_)>(dll, "NotifyUpgradeEvent");
    notifyUnsupported_ = win32::ProcAddress<decltype(notifyUnsupported_)>(dll, "NotifyUnsupportedType");
    if (notifyUpgrade_ == nullptr || notifyUnsupported_ == nullptr) {
        problem = "VornService.dll lacks NotifyUpgradeEvent or NotifyUnsupportedType";
        notifyUpgrade_ = nullptr;
        return false;
    }
    return true;
}

}  // namespace vorn::notifier
