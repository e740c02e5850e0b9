// SPDX-License-Identifier: MIT
#include "store_library.h"

#include <cwchar>
#include <iterator>

#include "one_time.h"
#include "proc_address.h"

// The module this code is linked into: its folder is the first one searched.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace vorn::service {
namespace {

constexpr wchar_t kFileName[] = L"Vorn.dll";
// The longest path the system hands out, in UTF-16 units, terminator included.
constexpr DWORD kMaxPathUnits = 32768;

// Written only by the one load, under OneTime's lock; read-only once it is published. Static
// storage: the C interface allocates nothing, and a path may be longer than MAX_PATH.
wchar_t g_candidate[kMaxPathUnits];
wchar_t g_path[kMaxPathUnits];
StoreLibrary g_library;
OneTime<StoreLibrary> g_store;

// Sets g_candidate to `folder` (its first `length` units) followed by \Vorn.dll. `folder`
// may be g_candidate itself.
bool SetCandidate(const wchar_t* folder, size_t length) {
    const size_t name = std::size(kFileName);  // with its terminator
    if (length == 0 || length + 1 + name > kMaxPathUnits) {
        return false;
    }
    std::wmemmove(g_candidate, folder, length);
    g_candidate[length] = L'\\';
    std::wmemcpy(g_candidate + length + 1, kFileName, name);
    return true;
}

// Vorn.dll in the folder of `module` (null: the program).
bool BesideModule(HMODULE module) {
    const DWORD length = GetModuleFileNameW(module, g_candidate, kMaxPathUnits);
    if (length == 0 || length >= kMaxPathUnits) {
        return false;
    }
    const wchar_t* separator = std::wcsrchr(g_candidate, L'\\');
    return separator != nullptr && SetCandidate(g_candidate, separator - g_candidate);
}

bool InSystemFolder() {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    return length > 0 && length < MAX_PATH && SetCandidate(folder, length);
}

bool CandidateIsFile() {
    const DWORD attributes = GetFileAttributesW(g_candidate);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The first folder that holds a Vorn.dll, by full path in g_candidate. The loader's own
// search would also try the current folder and PATH, where anybody may put a Vorn.dll.
bool FindCandidate() {
    return (BesideModule(reinterpret_cast<HMODULE>(&__ImageBase)) && CandidateIsFile()) ||
           (BesideModule(nullptr) && CandidateIsFile()) || (InSystemFolder() && CandidateIsFile());
}

// The library's own imports are looked for in its folder and the system's, not in the
// current folder either.
HMODULE LoadCandidate() {
    HMODULE module = LoadLibraryExW(
        g_candidate, nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (module == nullptr && GetLastError() == ERROR_INVALID_PARAMETER) {
        // Windows 7 without KB2533623 knows neither flag.
        module = LoadLibraryExW(g_candidate, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    return module;
}

// Every entry point of the list that `module` exports; false when a needed one is missing.
bool Resolve(HMODULE module, StoreLibrary& library) {
    using win32::ProcAddress;
    bool complete = true;
#define VORN_RESOLVE(name, needed)                                            \
    library.name = ProcAddress<decltype(library.name)>(module, #name);        \
    complete = complete && (library.name != nullptr || !(needed));
    VORN_ENTRY_POINTS(VORN_RESOLVE)
#undef VORN_RESOLVE
    return complete;
}

DWORD LastErrorOr(DWORD fallback) {
    const DWORD error = GetLastError();
    return error != 0 ? error : fallback;
}

// Binds `library` to a Vorn.dll and returns 0, or returns the error and leaves none of it.
DWORD Bind(StoreLibrary& library) {
    HMODULE module = nullptr;
    // A Vorn.dll that the host loaded is the one its import table would have used; the
    // reference taken here is the DLL's own.
    if (!GetModuleHandleExW(0, kFileName, &module)) {
        if (!FindCandidate()) {
            return ERROR_MOD_NOT_FOUND;
        }
        module = LoadCandidate();
        if (module == nullptr) {
            return LastErrorOr(ERROR_MOD_NOT_FOUND);
        }
    }
    if (!Resolve(module, library)) {
        FreeLibrary(module);  // the DLL's reference only: a host's stays
        library = StoreLibrary{};
        return ERROR_PROC_NOT_FOUND;
    }
    // Catalog memory and the installations' callbacks must outlive every FreeLibrary that a
    // host makes: the library stays until the process ends.
    HMODULE pinned = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       reinterpret_cast<LPCWSTR>(module), &pinned);
    const DWORD length = GetModuleFileNameW(module, g_path, kMaxPathUnits);
    if (length == 0 || length >= kMaxPathUnits) {
        g_path[0] = L'\0';
    }
    library.path = g_path;
    return 0;
}

StoreLibrary* Load() {
    // A damaged library must not stop the host with a system dialog.
    DWORD previousMode = 0;
    const bool modeSet =
        SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
    g_library.error = Bind(g_library);
    if (modeSet) {
        SetThreadErrorMode(previousMode, nullptr);
    }
    return &g_library;
}

}  // namespace

const StoreLibrary& Store() { return g_store.Get(Load); }

const StoreLibrary* StoreIfLoaded() { return g_store.IfReady(); }

}  // namespace vorn::service
