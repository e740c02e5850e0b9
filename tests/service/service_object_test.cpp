// SPDX-License-Identifier: MIT
// The service object: lifecycle, fixed queries and the progress value.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <atomic>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "VornService.h"
#include "VornSimulator.h"
#include "fresh_process.h"
#include "hang_guard.h"
#include "one_time.h"
#include "race.h"
#include "module.h"
#include "module_path.h"
#include "proc_address.h"
#include "process.h"
#include "scoped_environment.h"
#include "temp_file.h"

namespace {

// The simulator's state is shared by all tests in the process, so it is reset before each one and
// call counts start from zero. The reset is the simulator's; a test that depends on the service's
// progress value sets it first.
class ServiceObject : public ::testing::Test {
protected:
    void SetUp() override { VornSimulator_Reset(); }
};

// Walks the entry enumeration from 0 up to its count constant, so an assertion of zero covers
// every counted library entry and not just the expected ones.
uint32_t TotalLibraryCalls() {
    uint32_t total = 0;
    for (int entry = 0; entry < VORN_SIMULATOR_ENTRY_COUNT; ++entry) {
        total += VornSimulator_CallCount(static_cast<VornSimulator_Entry>(entry));
    }
    return total;
}

// The progress is set to 42 between the two calls, which shows that a repeated InitVorn returns
// 200 again without resetting the service.
TEST_F(ServiceObject, InitVornYields200AndCallsNothing) {
    VornService& service = VornService::Instance();
    EXPECT_EQ(200, service.InitVorn());
    service.SetDownloadProgress(42);
    EXPECT_EQ(200, service.InitVorn());
    EXPECT_EQ(42, service.GetDownloadProgress());
    EXPECT_EQ(0u, TotalLibraryCalls());
}

class ProgressValue : public ::testing::TestWithParam<int32_t> {};

// The value is kept exactly as given, even outside 0 to 100 and at both ends of the 32-bit range.
// It stays in the process-wide object after the test.
TEST_P(ProgressValue, IsStoredUnclamped) {
    VornService::Instance().SetDownloadProgress(GetParam());
    EXPECT_EQ(GetParam(), VornService::Instance().GetDownloadProgress());
}

INSTANTIATE_TEST_SUITE_P(Values, ProgressValue,
                         ::testing::Values(-5, 250, 0, 100, INT32_MIN, INT32_MAX));

TEST_F(ServiceObject, VornPathIsTheCommonAppDataFolderPlusOneSeparator) {
    wchar_t common[MAX_PATH] = L"";
    ASSERT_EQ(S_OK, SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr,
                                     SHGFP_TYPE_CURRENT, common));
    std::wstring base = common;
    // A folder may come back with a trailing backslash. Stripping it first means the expected path
    // has exactly one separator at the join, and the later search for a double backslash checks
    // the same of the result.
    while (!base.empty() && base.back() == L'\\') {
        base.pop_back();
    }

    const std::wstring path = VornService::Instance().GetVornPath();
    EXPECT_EQ(base + L"\\Halvik\\Quillo12\\Vorn", path);
    EXPECT_EQ(std::wstring::npos, path.find(L"\\\\"));
    EXPECT_EQ(path, VornService::Instance().GetVornPath());
}

TEST_F(ServiceObject, VornPathCreatesNothingOnDisk) {
    const std::wstring path = VornService::Instance().GetVornPath();
    // Cuts the path just before "\Quillo12", leaving the parent folder that ends in "\Halvik".
    // Checking it too catches a creation that got only part of the way. Neither folder may exist
    // on the machine beforehand.
    const std::wstring vendor = path.substr(0, path.find(L"\\Quillo12"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(vendor.c_str()));
}

// The racers share one object, and none of them sees it made again after another has used
// it (a second construction would set the progress back to 0). The object is made too
// quickly for racers to meet in its construction reliably: the one-time rule that keeps
// them apart is held to a count by the OneTime test below.
TEST(ServiceSingleton, RacingFirstCallsGetOneObjectThatKeepsWhatTheyStored) {
    VORN_IN_FRESH_PROCESS();
    std::vector<VornService*> seen(8, nullptr);
    std::vector<int32_t> progress(8, 0);
    std::atomic<int> stored{0};
    vorn::test::RaceThreads(8, [&](int t) {
        VornService& service = VornService::Instance();
        seen[t] = &service;
        service.SetDownloadProgress(t + 1);
        ++stored;
        vorn::test::WaitUntil([&] { return stored.load() == 8; });
        progress[t] = service.GetDownloadProgress();
    });
    for (int t = 0; t < 8; ++t) {
        EXPECT_EQ(seen[0], seen[t]);
        EXPECT_NE(0, progress[t]) << "racer " << t << " saw the object made again";
    }
}

// What Instance() is built on, with constructions counted. The construction lasts until
// every racer has come to Get, so that all of them come while it runs: a Get that let a
// second caller construct would count more than one.
TEST(OneTime, AConstructionRacedBy8ThreadsBuildsOneObject) {
    struct Slow {
        int serial;
    };
    static std::atomic<int> constructions{0};
    static std::atomic<int> arrived{0};
    static vorn::service::OneTime<Slow> once;
    std::vector<Slow*> seen(8, nullptr);
    vorn::test::RaceThreads(8, [&](int t) {
        ++arrived;
        seen[t] = &once.Get([] {
            ++constructions;
            EXPECT_TRUE(vorn::test::WaitUntil([] { return arrived.load() == 8; }));
            return new Slow{constructions.load()};
        });
    });
    EXPECT_EQ(1, constructions.load());
    for (const Slow* object : seen) {
        EXPECT_EQ(seen[0], object);
    }
    EXPECT_EQ(1, seen[0]->serial);
}

// Checks sharing in two ways: the other module gets the same address, and a value it stores is
// read back here. A copy of the object per module would fail both. The functions are called while
// the module handle is still held.
TEST(ServiceSingleton, IsSharedByEveryModuleOfTheProcess) {
    const vorn::win32::UniqueModule module(LoadLibraryW(L"VornTestModule.dll"));
    ASSERT_TRUE(module);
    auto instance =
        vorn::win32::ProcAddress<TestModule_InstanceFn>(module.get(), "TestModule_Instance");
    auto setProgress =
        vorn::win32::ProcAddress<TestModule_SetProgressFn>(module.get(), "TestModule_SetProgress");
    ASSERT_NE(nullptr, instance);
    ASSERT_NE(nullptr, setProgress);

    EXPECT_EQ(&VornService::Instance(), instance());
    setProgress(4242);
    EXPECT_EQ(4242, VornService::Instance().GetDownloadProgress());
}

// FreeLibrary leaves the DLL loaded; the object goes at process exit, and its destructor
// calls nothing in a library that nothing initialized.
TEST(ServiceSingleton, OutlivesFreeLibraryAndExitsWithoutUninitializingTheLibrary) {
    const vorn::test::TempFile file("");
    EXPECT_EQ(0, vorn::test::RunProcess(L"\"" + vorn::common::ExecutableFolder() +
                                        L"unload_probe.exe\" destroy \"" + file.path() + L"\""));
    const std::string counts = file.Read();
    EXPECT_NE(std::string::npos, counts.find("Vorn_GetItems ")) << "no counts written at exit";
    EXPECT_NE(std::string::npos, counts.find("Vorn_Uninitialize 0\n")) << counts;
}

// Against a simulator that does not pin itself, so that only VornService.dll can be what
// keeps Vorn.dll loaded.
TEST(ServiceSingleton, CatalogPointersOutliveTheDll) {
    const vorn::test::ScopedEnvironment unpinned(L"VORN_SIMULATOR_NO_PIN", L"1");
    EXPECT_EQ(0, vorn::test::RunProcess(L"\"" + vorn::common::ExecutableFolder() +
                                        L"catalog_pin_probe.exe\""));
}

}  // namespace
