// SPDX-License-Identifier: MIT
#include "process_resources.h"

#include <windows.h>

#include <vector>

#include "proc_address.h"

namespace vorn::test {
namespace {

using vorn::win32::ProcAddress;

// The system's record of one handle: only its process is read, the rest fixes the layout.
struct SystemHandleEntry {
    ULONG processId;
    BYTE objectType;
    BYTE flags;
    USHORT handle;
    void* object;
    ACCESS_MASK access;
};
struct SystemHandleTable {
    ULONG count;
    SystemHandleEntry entries[1];
};
using NtQuerySystemInformationFn = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);
constexpr ULONG kSystemHandleInformation = 16;
constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);

void WalkAddressSpace(ProcessResources& resources) {
    MEMORY_BASIC_INFORMATION info;
    for (auto* at = static_cast<char*>(nullptr);
         VirtualQuery(at, &info, sizeof(info)) == sizeof(info);
         at = static_cast<char*>(info.BaseAddress) + info.RegionSize) {
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) {
            resources.committedPrivate += info.RegionSize;
        }
        if (info.State != MEM_FREE && info.Type == MEM_MAPPED) {
            resources.mappedViews += info.RegionSize;
        }
        if (info.State == MEM_FREE && info.RegionSize > resources.largestFreeBlock) {
            resources.largestFreeBlock = info.RegionSize;
        }
    }
}

}  // namespace

size_t FreeTlsIndexes() {
    std::vector<DWORD> taken;
    for (DWORD index; (index = TlsAlloc()) != TLS_OUT_OF_INDEXES;) {
        taken.push_back(index);
    }
    for (DWORD index : taken) {
        TlsFree(index);
    }
    return taken.size();
}

long OpenHandles() {
    const auto query = ProcAddress<NtQuerySystemInformationFn>(GetModuleHandleW(L"ntdll.dll"),
                                                               "NtQuerySystemInformation");
    if (query == nullptr) {
        return -1;
    }
    std::vector<unsigned char> buffer(1 << 16);
    LONG status;
    while ((status = query(kSystemHandleInformation, buffer.data(),
                           static_cast<ULONG>(buffer.size()), nullptr)) == kInfoLengthMismatch) {
        buffer.resize(buffer.size() * 2);
    }
    if (status < 0) {
        return -1;
    }
    const auto* table = reinterpret_cast<const SystemHandleTable*>(buffer.data());
    long own = 0;
    for (ULONG i = 0; i < table->count; ++i) {
        own += table->entries[i].processId == GetCurrentProcessId() ? 1 : 0;
    }
    return own;
}

long UnixDescriptors() {
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr) {
        return -1;
    }
    // Wine's path for a Unix file; the listing's own descriptor is the same every time.
    WIN32_FIND_DATAW entry;
    HANDLE listing = FindFirstFileW(L"\\\\?\\unix\\proc\\self\\fd\\*", &entry);
    if (listing == INVALID_HANDLE_VALUE) {
        return -1;
    }
    long count = 0;
    do {
        count += entry.cFileName[0] != L'.' ? 1 : 0;
    } while (FindNextFileW(listing, &entry));
    FindClose(listing);
    return count;
}

ProcessResources MeasureProcessResources() {
    ProcessResources resources;
    resources.freeTlsIndexes = FreeTlsIndexes();
    WalkAddressSpace(resources);
    resources.handles = OpenHandles();
    resources.unixDescriptors = UnixDescriptors();
    return resources;
}

}  // namespace vorn::test
