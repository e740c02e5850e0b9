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
#include "process_resources.h"
#include "win32_owners.h"

namespace {

using namespace vorn::win32;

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
    const ProcessResources before = MeasureProcessResources();
    for (int i = 0; i < kCycles; ++i) {
        ASSERT_TRUE(LoadUseFree(window)) << "cycle " << i;
    }
    const ProcessResources after = MeasureProcessResources();
    std::printf("after %d cycles: free TLS indexes %zu -> %zu, committed private %zu -> %zu KiB, "
                "largest free block %zu -> %zu KiB, handles %ld -> %ld\n",
                kCycles, before.freeTlsIndexes, after.freeTlsIndexes, before.committedPrivate / 1024,
                after.committedPrivate / 1024, before.largestFreeBlock / 1024,
                after.largestFreeBlock / 1024, before.handles, after.handles);

    EXPECT_EQ(before.freeTlsIndexes, after.freeTlsIndexes) << "TLS indexes lost";
    EXPECT_LE(after.committedPrivate, before.committedPrivate + kCommittedSlack)
        << "committed private memory grew from " << before.committedPrivate << " to "
        << after.committedPrivate << " bytes";
    EXPECT_GE(after.largestFreeBlock + kAddressSlack, before.largestFreeBlock)
        << "the largest free block shrank from " << before.largestFreeBlock << " to "
        << after.largestFreeBlock << " bytes";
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
