// SPDX-License-Identifier: MIT
#include "vorn_path.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <cwchar>

#include "one_time.h"
#include "proc_address.h"

namespace vorn::service {
namespace {

// Only the purchase data folder needs shell32 and shlwapi, and importing them costs every
// host a few milliseconds at load: they are loaded at the first ask, and kept.
struct ShellFunctions {
    decltype(&SHGetFolderPathW) getFolderPath = nullptr;
    decltype(&PathAppendW) append = nullptr;
};

// A DLL of the system folder, never one of the same name in the host's folder.
HMODULE LoadSystemDll(const wchar_t* name) {
    HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module != nullptr) {
        return module;
    }
    // Windows 7 without KB2533623 refuses the flag: the full path from the system folder.
    wchar_t path[MAX_PATH];
    const UINT folder = GetSystemDirectoryW(path, MAX_PATH);
    const size_t length = std::wcslen(name);
    if (folder == 0 || folder + 1 + length >= MAX_PATH) {
        return nullptr;
    }
    path[folder] = L'\\';
    std::wmemcpy(path + folder + 1, name, length + 1);
    return LoadLibraryExW(path, nullptr, 0);
}

ShellFunctions* ResolveShellFunctions() {
    static ShellFunctions functions;
    using vorn::win32::ProcAddress;
    if (HMODULE shell32 = LoadSystemDll(L"shell32.dll")) {
        functions.getFolderPath =
            ProcAddress<decltype(functions.getFolderPath)>(shell32, "SHGetFolderPathW");
    }
    if (HMODULE shlwapi = LoadSystemDll(L"shlwapi.dll")) {
        functions.append = ProcAddress<decltype(functions.append)>(shlwapi, "PathAppendW");
    }
    return &functions;
}

OneTime<ShellFunctions> g_shell;

}  // namespace

void FillVornPath(wchar_t (&path)[MAX_PATH]) {
    path[0] = L'\0';
    const ShellFunctions& shell = g_shell.Get(ResolveShellFunctions);
    if (shell.getFolderPath == nullptr || shell.append == nullptr) {
        return;
    }
    shell.getFolderPath(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path);
    shell.append(path, L"\\Halvik\\Quillo12\\Vorn");
}

}  // namespace vorn::service
