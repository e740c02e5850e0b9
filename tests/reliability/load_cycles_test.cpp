// A host that loads and frees VornService.dll without end: what one process is left with
// after thousands of cycles. Each cycle stores a handle in the slot and notifies, then
// frees the DLL; the host keeps Vorn.dll loaded, as a running host has it.
//
// The slot outlives every cycle (the process keeps the block open), so this program runs
// in the slot tests' prefix, under their lock.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "VornService.h"
#include "proc_address.h"
#include "win32_owners.h"

namespace {

using vorn::test::ProcAddress;
using vorn::win32::UniqueHandle;
using vorn::win32::UniqueView;

// How many TLS indexes this process could still allocate. Under Wine the index that
// TlsAlloc returns next does not show a leak, so they are all taken and given back.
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

struct AddressSpace {
    size_t committedPrivate = 0;
    size_t largestFree = 0;
};

AddressSpace WalkAddressSpace() {
    AddressSpace space;
    MEMORY_BASIC_INFORMATION info;
    for (auto* at = static_cast<char*>(nullptr);
         VirtualQuery(at, &info, sizeof(info)) == sizeof(info);
         at = static_cast<char*>(info.BaseAddress) + info.RegionSize) {
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) {
            space.committedPrivate += info.RegionSize;
        }
        if (info.State == MEM_FREE && info.RegionSize > space.largestFree) {
            space.largestFree = info.RegionSize;
        }
    }
    return space;
}

// The system handle table as NtQuerySystemInformation(SystemHandleInformation) gives it:
// GetProcessHandleCount answers 0 under Wine.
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

// The handles of this process; -1 when the system does not say.
long OpenHandles() {
    auto query = ProcAddress<NtQuerySystemInformationFn>(GetModuleHandleW(L"ntdll.dll"),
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

struct Resources {
    size_t freeTls;
    AddressSpace space;
    long handles;
};

Resources Measure() { return {FreeTlsIndexes(), WalkAddressSpace(), OpenHandles()}; }

// One cycle of a host that loads the DLL, uses the host link and frees it again.
bool LoadUseFree(HWND window) {
    HMODULE dll = LoadLibraryW(L"VornService.dll");
    if (dll == nullptr) {
        return false;
    }
    auto store = ProcAddress<decltype(&SetVornHwnd)>(dll, "SetVornHwnd");
    auto notify = ProcAddress<decltype(&NotifyUnsupportedType)>(dll, "NotifyUnsupportedType");
    const bool used = store != nullptr && notify != nullptr;
    if (used) {
        store(window);
        notify();
    }
    FreeLibrary(dll);
    return used && GetModuleHandleW(L"VornService.dll") == nullptr;
}

// Today's numbers, for the thresholds below: each cycle of a DLL with a static posix
// runtime cost one TLS index (the process aborted near the 1,085th), about 19 KiB of
// heap, two handles and a 64 KiB view of the slot.
constexpr int kCycles = 2000;
constexpr size_t kCommittedSlack = 256 * 1024;
constexpr size_t kAddressSlack = 1024 * 1024;

TEST(LoadCycles, LeaveNothingBehindButTheSlotsHandle) {
    // What a running host has loaded already; each would otherwise load with every cycle.
    for (const wchar_t* dll : {L"Vorn.dll", L"shell32.dll", L"shlwapi.dll"}) {
        ASSERT_NE(nullptr, LoadLibraryW(dll)) << dll;
    }
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    for (int i = 0; i < 20; ++i) {  // the loader's and the heap's one-time costs
        ASSERT_TRUE(LoadUseFree(window));
    }
    const Resources before = Measure();
    for (int i = 0; i < kCycles; ++i) {
        ASSERT_TRUE(LoadUseFree(window)) << "cycle " << i;
    }
    const Resources after = Measure();
    std::printf("after %d cycles: free TLS indexes %zu -> %zu, committed private %zu -> %zu KiB, "
                "largest free block %zu -> %zu KiB, handles %ld -> %ld\n",
                kCycles, before.freeTls, after.freeTls, before.space.committedPrivate / 1024,
                after.space.committedPrivate / 1024, before.space.largestFree / 1024,
                after.space.largestFree / 1024, before.handles, after.handles);

    EXPECT_EQ(before.freeTls, after.freeTls) << "TLS indexes lost";
    EXPECT_LE(after.space.committedPrivate, before.space.committedPrivate + kCommittedSlack)
        << "committed private memory grew from " << before.space.committedPrivate << " to "
        << after.space.committedPrivate << " bytes";
    EXPECT_GE(after.space.largestFree + kAddressSlack, before.space.largestFree)
        << "the largest free block shrank from " << before.space.largestFree << " to "
        << after.space.largestFree << " bytes";
    if (before.handles >= 0 && after.handles >= 0) {
        // The slot's mapping handle is kept on purpose at every unload (see the slot).
        EXPECT_LE(after.handles, before.handles + kCycles + 16)
            << "handles grew from " << before.handles << " to " << after.handles;
    }

    // What the first cycle stored is still in the block, which the kept handles hold.
    const UniqueHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, VORN_HWND_SLOT_NAME));
    ASSERT_TRUE(mapping);
    const UniqueView view(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, sizeof(uint32_t)));
    ASSERT_TRUE(view);
    EXPECT_EQ(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)),
              *static_cast<const volatile uint32_t*>(view.get()));
    DestroyWindow(window);
}

}  // namespace
