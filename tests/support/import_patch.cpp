// SPDX-License-Identifier: MIT
#include "import_patch.h"

#include <cstring>

namespace vorn::test {
namespace {

template <typename T>
T* At(HMODULE module, DWORD offset) {
    return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(module) + offset);
}

const IMAGE_IMPORT_DESCRIPTOR* ImportsOf(HMODULE module, const char* dll) {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    const auto* nt = At<const IMAGE_NT_HEADERS>(module, dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // The list has no count: a descriptor with a zero Name ends it. A zero directory address means
    // that the module has no import table.
    for (auto* entry = At<const IMAGE_IMPORT_DESCRIPTOR>(module, directory.VirtualAddress);
         directory.VirtualAddress != 0 && entry->Name != 0; ++entry) {
        if (_stricmp(At<const char>(module, entry->Name), dll) == 0) {
            return entry;
        }
    }
    return nullptr;
}

}  // namespace

void* PatchImport(HMODULE module, const char* dll, const char* function, void* replacement) {
    const IMAGE_IMPORT_DESCRIPTOR* imports = module != nullptr ? ImportsOf(module, dll) : nullptr;
    if (imports == nullptr) {
        return nullptr;
    }
    // The two tables run in parallel: this one still holds the names, while the loader has
    // overwritten the other with addresses, so both must advance together.
    auto* names = At<IMAGE_THUNK_DATA>(module, imports->OriginalFirstThunk);
    auto* slots = At<IMAGE_THUNK_DATA>(module, imports->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
        if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
            continue;
        }
        const auto* byName = At<const IMAGE_IMPORT_BY_NAME>(module, names->u1.AddressOfData);
        if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) {
            continue;
        }
        DWORD protection = 0;
        // The slot may lie in a read-only page, where the write would fault.
        VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), PAGE_READWRITE,
                       &protection);
        void* original = reinterpret_cast<void*>(slots->u1.Function);
        slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
        VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), protection, &protection);
        return original;
    }
    return nullptr;
}

}  // namespace vorn::test
