// SPDX-License-Identifier: MIT
#include "store_library.h"

#include <atomic>
#include <cwchar>
#include <iterator>

#include "proc_address.h"

// The module this code is linked into: its folder is the first one searched.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace vorn::service {
namespace {

constexpr wchar_t kFileName[] = L"Vorn.dll";
// The longest path the system hands out, in UTF-16 units, terminator included.
constexpr DWORD kMaxPathUnits = 32768;

// One binding's storage. No lock is held while Vorn.dll loads: a thread that holds the
// loader lock (inside a DllMain) and calls the DLL must never wait for a thread that waits
// for the loader lock. So racing threads each bind with a binder of their own, the first
// to finish publishes its library, and the others free theirs; the published binder stays
// in use for the life of the process. Static storage: the C interface allocates nothing,
// and a path may be longer than MAX_PATH.
constexpr size_t kBinders = 4;
// Zero-filled, so that they take no room in the image.
wchar_t g_candidates[kBinders][kMaxPathUnits];
wchar_t g_paths[kBinders][kMaxPathUnits];

struct Binder {
    std::atomic<uint32_t> thread{0};  // the thread binding with it; 0: free
    wchar_t* candidate;
    wchar_t* path;
    StoreLibrary library;
};
constexpr uint32_t kPublished = UINT32_MAX;  // Binder::thread of the published one
Binder g_binders[kBinders] = {{0, g_candidates[0], g_paths[0], {}},
                              {0, g_candidates[1], g_paths[1], {}},
                              {0, g_candidates[2], g_paths[2], {}},
                              {0, g_candidates[3], g_paths[3], {}}};
std::atomic<const StoreLibrary*> g_published{nullptr};

// The answer, never published, to a call that comes back into the binding on the thread
// that binds (from a DllMain that Vorn.dll's load runs): given at once, where waiting could
// never end.
constexpr StoreLibrary kNotNow = [] {
    StoreLibrary library;
    library.error = ERROR_POSSIBLE_DEADLOCK;
    return library;
}();

// The binder's candidate becomes `folder` (its first `length` units) followed by \Vorn.dll.
// `folder` may be the candidate itself.
bool SetCandidate(Binder& binder, const wchar_t* folder, size_t length) {
    wchar_t* const candidate = binder.candidate;
    const size_t name = std::size(kFileName);  // with its terminator
    if (length == 0 || length + 1 + name > kMaxPathUnits) {
        return false;
    }
    std::wmemmove(candidate, folder, length);
    candidate[length] = L'\\';
    std::wmemcpy(candidate + length + 1, kFileName, name);
    return true;
}

// Vorn.dll in the folder of `module` (null: the program).
bool BesideModule(Binder& binder, HMODULE module) {
    wchar_t* const candidate = binder.candidate;
    const DWORD length = GetModuleFileNameW(module, candidate, kMaxPathUnits);
    if (length == 0 || length >= kMaxPathUnits) {
        return false;
    }
    const wchar_t* separator = std::wcsrchr(candidate, L'\\');
    return separator != nullptr && SetCandidate(binder, candidate, separator - candidate);
}

bool InSystemFolder(Binder& binder) {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    return length > 0 && length < MAX_PATH && SetCandidate(binder, folder, length);
}

bool CandidateIsFile(const Binder& binder) {
    const DWORD attributes = GetFileAttributesW(binder.candidate);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The first folder that holds a Vorn.dll, by full path in the binder's candidate. The loader's own
// search would also try the current folder and PATH, where anybody may put a Vorn.dll.
bool FindCandidate(Binder& binder) {
    return (BesideModule(binder, reinterpret_cast<HMODULE>(&__ImageBase)) && CandidateIsFile(binder)) ||
           (BesideModule(binder, nullptr) && CandidateIsFile(binder)) ||
           (InSystemFolder(binder) && CandidateIsFile(binder));
}

// The library's own imports are looked for in its folder and the system's, not in the
// current folder either.
HMODULE LoadCandidate(const Binder& binder) {
    HMODULE module = LoadLibraryExW(
        binder.candidate, nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (module == nullptr && GetLastError() == ERROR_INVALID_PARAMETER) {
        // Windows 7 without KB2533623 knows neither flag.
        module = LoadLibraryExW(binder.candidate, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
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

// Binds the binder's library to a Vorn.dll and returns 0, or returns the error and leaves
// none of it; `*module` is the reference taken, to keep or to free.
DWORD Bind(Binder& binder, HMODULE* module) {
    StoreLibrary& library = binder.library;
    *module = nullptr;
    // A Vorn.dll that the host loaded is the one its import table would have used; the
    // reference taken here is the DLL's own.
    if (!GetModuleHandleExW(0, kFileName, module)) {
        if (!FindCandidate(binder)) {
            return ERROR_MOD_NOT_FOUND;
        }
        *module = LoadCandidate(binder);
        if (*module == nullptr) {
            return LastErrorOr(ERROR_MOD_NOT_FOUND);
        }
    }
    if (!Resolve(*module, library)) {
        FreeLibrary(*module);  // the DLL's reference only: a host's stays
        *module = nullptr;
        library = StoreLibrary{};
        return ERROR_PROC_NOT_FOUND;
    }
    const DWORD length = GetModuleFileNameW(*module, binder.path, kMaxPathUnits);
    if (length == 0 || length >= kMaxPathUnits) {
        binder.path[0] = L'\0';
    }
    library.path = binder.path;
    return 0;
}

// Binds with `binder`, then publishes its library unless another thread published first:
// the published one is the answer.
const StoreLibrary& BindAndPublish(Binder& binder) {
    binder.library = StoreLibrary{};
    HMODULE module = nullptr;
    // A damaged library must not stop the host with a system dialog.
    DWORD previousMode = 0;
    const bool modeSet =
        SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
    binder.library.error = Bind(binder, &module);
    if (modeSet) {
        SetThreadErrorMode(previousMode, nullptr);
    }
    const StoreLibrary* published = nullptr;
    if (!g_published.compare_exchange_strong(published, &binder.library, std::memory_order_acq_rel)) {
        if (module != nullptr) {
            FreeLibrary(module);  // another thread's library is the one in use
        }
        binder.thread.store(0, std::memory_order_release);
        return *published;
    }
    binder.thread.store(kPublished, std::memory_order_release);
    if (module != nullptr) {
        // Catalog memory and the installations' callbacks must outlive every FreeLibrary that
        // a host makes: the library stays until the process ends.
        HMODULE pinned = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                           reinterpret_cast<LPCWSTR>(module), &pinned);
    }
    return binder.library;
}

}  // namespace

const StoreLibrary& Store() {
    if (const StoreLibrary* published = g_published.load(std::memory_order_acquire)) {
        return *published;
    }
    const uint32_t self = GetCurrentThreadId();
    for (const Binder& binder : g_binders) {
        if (binder.thread.load(std::memory_order_acquire) == self) {
            return kNotNow;  // this thread is binding, further up its stack
        }
    }
    // A free binder; with every one taken (five threads binding at once), wait for one.
    for (;;) {
        for (Binder& binder : g_binders) {
            uint32_t free = 0;
            if (binder.thread.compare_exchange_strong(free, self, std::memory_order_acq_rel)) {
                return BindAndPublish(binder);
            }
        }
        if (const StoreLibrary* published = g_published.load(std::memory_order_acquire)) {
            return *published;
        }
        SwitchToThread();
    }
}

const StoreLibrary* StoreIfLoaded() { return g_published.load(std::memory_order_acquire); }

}  // namespace vorn::service
