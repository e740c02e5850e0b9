// SPDX-License-Identifier: MIT
// A host that loads and frees VornService.dll, or the store simulator, without end. Each
// stays loaded from its first load on, so after it nothing may grow: no handle, no Unix
// descriptor, no TLS index, no memory and no address space. Each cycle of VornService.dll
// stores a handle in the slot, notifies and asks for the purchase data folder; each of
// the simulator asks for the catalog.
//
// The slot outlives every cycle (the process keeps the block open), so this program runs
// in the notifier's prefix (wineprefix-notifier), under its lock, beside the slot tests'.
// It loads the DLL itself, by name.
//   VORN_LOAD_CYCLES=N   run N cycles instead of the default (say 100000, by hand)
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "VornService.h"
#include "VornSimulator.h"
#include "fresh_process.h"
#include "hang_guard.h"
#include "proc_address.h"
#include "slot_view.h"
#include "process_resources.h"
#include "win32_owners.h"

namespace {

using namespace vorn::win32;
using vorn::test::MeasureProcessResources;
using vorn::test::ProcessResources;

// What a cycle does with the DLL between its load and its free; false when the DLL lacks
// what it uses.
using UseFn = bool (*)(HMODULE dll, HWND window);

bool UseTheService(HMODULE dll, HWND window) {
    auto store = ProcAddress<decltype(&SetVornHwnd)>(dll, "SetVornHwnd");
    auto notify = ProcAddress<decltype(&NotifyUnsupportedType)>(dll, "NotifyUnsupportedType");
    auto path = ProcAddress<decltype(&VornService_GetVornPath)>(dll, "VornService_GetVornPath");
    if (store == nullptr || notify == nullptr || path == nullptr) {
        return false;
    }
    store(window);
    notify();
    path(nullptr, 0);
    return true;
}

bool UseTheSimulator(HMODULE dll, HWND) {
    auto getItems = ProcAddress<decltype(&Vorn_GetItems)>(dll, "Vorn_GetItems");
    const Vorn_CategoryNode* root = nullptr;
    return getItems != nullptr && getItems(&root) == VORN_OK && root != nullptr;
}

struct CycledDll {
    const char* name;
    const wchar_t* file;
    UseFn use;
    bool storesTheWindow;
};

void PrintTo(const CycledDll& dll, std::ostream* os) { *os << dll.name; }

// One cycle of a host that loads the DLL, uses it and frees it again.
bool LoadUseFree(const CycledDll& cycled, HWND window) {
    HMODULE dll = LoadLibraryW(cycled.file);
    if (dll == nullptr) {
        return false;
    }
    const bool used = cycled.use(dll, window);
    FreeLibrary(dll);
    return used;
}

int Cycles() {
    const char* asked = std::getenv("VORN_LOAD_CYCLES");
    const int cycles = asked != nullptr ? std::atoi(asked) : 0;
    return cycles > 0 ? cycles : 2000;
}

constexpr size_t kCommittedSlack = 256 * 1024;
constexpr size_t kAddressSlack = 64 * 1024;
constexpr long kHandleSlack = 8;  // the system's own, which come and go

class LoadCycles : public ::testing::TestWithParam<CycledDll> {};

// Each DLL in a fresh process, so that nothing else has loaded it first.
TEST_P(LoadCycles, LeaveNothingBehindAfterTheFirstLoad) {
    VORN_IN_FRESH_PROCESS();
    const CycledDll& cycled = GetParam();
    const UniqueWindow window = CreateMessageWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(LoadUseFree(cycled, window.get()));  // the first load, and its one-time costs
    MSG drained;
    while (PeekMessageW(&drained, nullptr, 0, 0, PM_REMOVE)) {
    }
    const int cycles = Cycles();
    const ProcessResources before = MeasureProcessResources();
    for (int i = 0; i < cycles; ++i) {
        ASSERT_TRUE(LoadUseFree(cycled, window.get())) << "cycle " << i;
        while (PeekMessageW(&drained, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    const ProcessResources after = MeasureProcessResources();
    std::printf("%s, after %d cycles: free TLS indexes %zu -> %zu, committed private %zu -> %zu "
                "KiB, largest free block %zu -> %zu KiB, handles %ld -> %ld, Unix descriptors "
                "%ld -> %ld\n",
                cycled.name, cycles, before.freeTlsIndexes, after.freeTlsIndexes,
                before.committedPrivate / 1024, after.committedPrivate / 1024,
                before.largestFreeBlock / 1024, after.largestFreeBlock / 1024, before.handles,
                after.handles, before.unixDescriptors, after.unixDescriptors);

    EXPECT_NE(nullptr, GetModuleHandleW(cycled.file)) << "FreeLibrary unloaded the DLL";
    EXPECT_EQ(before.freeTlsIndexes, after.freeTlsIndexes) << "TLS indexes lost";
    EXPECT_LE(after.committedPrivate, before.committedPrivate + kCommittedSlack)
        << "committed private memory grew from " << before.committedPrivate << " to "
        << after.committedPrivate << " bytes";
    EXPECT_GE(after.largestFreeBlock + kAddressSlack, before.largestFreeBlock)
        << "the largest free block shrank from " << before.largestFreeBlock << " to "
        << after.largestFreeBlock << " bytes";
    if (before.handles >= 0 && after.handles >= 0) {
        EXPECT_LE(after.handles, before.handles + kHandleSlack)
            << "handles grew from " << before.handles << " to " << after.handles;
    }
    if (before.unixDescriptors >= 0 && after.unixDescriptors >= 0) {
        EXPECT_LE(after.unixDescriptors, before.unixDescriptors + kHandleSlack)
            << "Unix descriptors grew from " << before.unixDescriptors << " to "
            << after.unixDescriptors;
    }
    if (cycled.storesTheWindow) {
        // What the first cycle stored is still in the block.
        const UniqueHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, VORN_HWND_SLOT_NAME));
        ASSERT_TRUE(mapping);
        const UniqueView view(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, sizeof(uint32_t)));
        ASSERT_TRUE(view);
        EXPECT_EQ(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window.get())),
                  vorn::hostlink::ReadSlotValue(view.get()));
    }
}

const CycledDll kCycledDlls[] = {
    {"VornService", L"VornService.dll", UseTheService, true},
    {"Simulator", L"Vorn.dll", UseTheSimulator, false},
};

INSTANTIATE_TEST_SUITE_P(Dlls, LoadCycles, ::testing::ValuesIn(kCycledDlls),
                         [](const auto& info) { return std::string(info.param.name); });

// What the DLL keeps for the process survives a FreeLibrary and a new load: the count of
// installations that a host polls until they have all ended.
TEST(Reload, KeepsTheInstallationState) {
    VORN_IN_FRESH_PROCESS();
    const HMODULE simulator = LoadLibraryW(L"Vorn.dll");
    auto script = ProcAddress<decltype(&VornSimulator_SetInstallScript)>(simulator,
                                                                      "VornSimulator_SetInstallScript");
    ASSERT_NE(nullptr, script);
    script(nullptr);  // the sample offer, installed at once
    UniqueModule dll(LoadLibraryW(L"VornService.dll"));
    ASSERT_TRUE(dll);
    auto buy = ProcAddress<decltype(&VornService_BuyUpgrade)>(dll.get(), "VornService_BuyUpgrade");
    ASSERT_NE(nullptr, buy);
    ASSERT_EQ(1, buy(nullptr));
    VornService_InstallState state = {};
    state.size = sizeof(state);
    auto read =
        ProcAddress<decltype(&VornService_GetInstallState)>(dll.get(), "VornService_GetInstallState");
    ASSERT_NE(nullptr, read);
    vorn::test::WaitUntil([&] { return read(&state) != 1 || state.ended != 0; });
    ASSERT_EQ(1u, state.ended);
    dll.reset();  // the process's only reference

    dll.reset(LoadLibraryW(L"VornService.dll"));
    read = ProcAddress<decltype(&VornService_GetInstallState)>(dll.get(), "VornService_GetInstallState");
    ASSERT_NE(nullptr, read);
    state = {};
    state.size = sizeof(state);
    ASSERT_EQ(1, read(&state));
    EXPECT_EQ(1u, state.purchases);
    EXPECT_EQ(1u, state.ended);
}

}  // namespace
