// SPDX-License-Identifier: MIT
// The store's binding and the loader lock: a plug-in whose DllMain makes an offer query
// (it holds the loader lock) while another thread makes the process's first one (it must
// load Vorn.dll, which takes the loader lock). Each order is forced by holding the first
// thread at its load of Vorn.dll. When the query loads first, it is held until the plug-in's
// DllMain has come to its own load: a binding that held a lock across LoadLibrary would keep
// it from coming, and then deadlock for good. When the plug-in loads first, it is held, with
// the loader lock, until the query has begun: that query then waits for the loader lock,
// never for the plug-in's binding.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cwchar>
#include <thread>

#include "VornService.h"
#include "fresh_process.h"
#include "hang_guard.h"
#include "import_patch.h"
#include "module_path.h"
#include "win32_owners.h"

namespace {

using LoadFn = HMODULE(WINAPI*)(LPCWSTR, HANDLE, DWORD);

// The race, as the hook on VornService.dll's LoadLibraryExW sees it.
struct Race {
    LoadFn load = nullptr;
    std::atomic<DWORD> firstThread{0}, secondThread{0};
    vorn::win32::UniqueHandle firstLoading{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    vorn::win32::UniqueHandle secondStarted{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    vorn::win32::UniqueHandle secondLoading{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    HANDLE awaited = nullptr;  // what the first thread waits for: one of the two above
    std::atomic<bool> secondCame{false};
};
Race g_race;  // the hook stays for the rest of the process, and reads it

bool IsTheStore(const wchar_t* path) {
    const size_t length = path != nullptr ? std::wcslen(path) : 0;
    return length >= 8 && _wcsicmp(path + length - 8, L"Vorn.dll") == 0;
}

// The first thread to load Vorn.dll waits there for the second, as the race says.
HMODULE WINAPI HeldLoad(LPCWSTR path, HANDLE file, DWORD flags) {
    if (IsTheStore(path)) {
        const DWORD self = GetCurrentThreadId();
        if (self == g_race.firstThread) {
            SetEvent(g_race.firstLoading.get());
            g_race.secondCame =
                WaitForSingleObject(g_race.awaited, vorn::test::kHangGuardMs) == WAIT_OBJECT_0;
        } else if (self == g_race.secondThread) {
            SetEvent(g_race.secondLoading.get());
        }
    }
    return g_race.load(path, file, flags);
}

enum class First { kTheQuery, kThePlugin };

class LoaderLock : public ::testing::TestWithParam<First> {};

TEST_P(LoaderLock, NeitherOrderDeadlocksAndBothFindTheOffer) {
    VORN_IN_FRESH_PROCESS();
    ASSERT_EQ(nullptr, GetModuleHandleW(L"Vorn.dll")) << "the binding must load it";
    // The sample's catalog, read at the simulator's first call.
    SetEnvironmentVariableW(L"VORN_SIMULATOR_SCENARIO",
                            (vorn::common::ExecutableFolder() + L"scenarios\\offer-and-install.json").c_str());
    Race& race = g_race;
    race.load = reinterpret_cast<LoadFn>(vorn::test::PatchImport(
        GetModuleHandleW(L"VornService.dll"), "kernel32.dll", "LoadLibraryExW", reinterpret_cast<void*>(&HeldLoad)));
    ASSERT_NE(nullptr, race.load);

    std::atomic<int32_t> queried{-1};
    HMODULE plugin = nullptr;
    const auto query = [&](std::atomic<DWORD>& role) {
        role = GetCurrentThreadId();
        SetEvent(race.secondStarted.get());  // read only when it is the second
        queried = VornService_HasOffer();
    };
    const auto loadPlugin = [&](std::atomic<DWORD>& role) {
        role = GetCurrentThreadId();
        plugin = LoadLibraryW(L"DllMainPlugin.dll");  // its DllMain queries
    };
    const bool pluginFirst = GetParam() == First::kThePlugin;
    race.awaited = pluginFirst ? race.secondStarted.get() : race.secondLoading.get();
    // Both threads run code of their own before either goes: a thread that starts while
    // another holds the loader lock waits for it before it runs any.
    const vorn::win32::UniqueHandle firstGo(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const vorn::win32::UniqueHandle secondGo(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const vorn::win32::UniqueHandle firstReady(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const vorn::win32::UniqueHandle secondReady(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread first([&] {
        SetEvent(firstReady.get());
        WaitForSingleObject(firstGo.get(), vorn::test::kHangGuardMs);
        pluginFirst ? loadPlugin(race.firstThread) : query(race.firstThread);
    });
    std::thread second([&] {
        SetEvent(secondReady.get());
        WaitForSingleObject(secondGo.get(), vorn::test::kHangGuardMs);
        pluginFirst ? query(race.secondThread) : loadPlugin(race.secondThread);
    });
    const HANDLE ready[] = {firstReady.get(), secondReady.get()};
    ASSERT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, ready, TRUE, vorn::test::kHangGuardMs));
    SetEvent(firstGo.get());
    const DWORD held = WaitForSingleObject(race.firstLoading.get(), vorn::test::kHangGuardMs);
    SetEvent(secondGo.get());
    first.join();
    second.join();
    ASSERT_EQ(WAIT_OBJECT_0, held) << "the first thread never came to its load";

    EXPECT_TRUE(race.secondCame) << "the second thread never came";
    EXPECT_EQ(1, queried.load());
    ASSERT_NE(nullptr, plugin);
    const auto pluginOffer = reinterpret_cast<int32_t(__cdecl*)()>(
        reinterpret_cast<void*>(GetProcAddress(plugin, "DllMainPlugin_Offer")));
    ASSERT_NE(nullptr, pluginOffer);
    EXPECT_EQ(1, pluginOffer());
    EXPECT_EQ(0u, VornService_GetStoreLoadError());
}

INSTANTIATE_TEST_SUITE_P(Orders, LoaderLock, ::testing::Values(First::kTheQuery, First::kThePlugin),
                         [](const auto& info) {
                             return info.param == First::kTheQuery ? "QueryLoadsFirst" : "PluginLoadsFirst";
                         });

}  // namespace
