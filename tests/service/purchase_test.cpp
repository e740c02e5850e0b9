// The purchase, the install worker and its progress callback.
//
// A purchase needs a selected offer, which is cached for the life of the process, so
// every test runs in a fresh process of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "VornService.h"
#include "VornStandin.h"
#include "catalog_builder.h"
#include "fresh_process.h"
#include "process.h"

namespace {

using vorn::standin::Catalog;
using vorn::standin::TitledItem;

constexpr uint32_t kItemId = 0xC0FFEE;
constexpr uint32_t kWaitMs = 10000;

const Catalog& OneOffer() {
    static Catalog catalog({{L"VersionUpgrade", {TitledItem(kItemId, L"Quillo Pro 12")}}});
    return catalog;
}

// Serves the one-offer catalog, and installations that call back with `records` on the
// given thread, once released when `blocked`.
void Script(const std::vector<std::optional<Vorn_Progress>>& records,
            VornStandin_InstallThread thread = VORN_STANDIN_ON_CALLER, bool blocked = false) {
    static std::vector<std::optional<Vorn_Progress>> kept;
    static std::vector<const Vorn_Progress*> pointers;
    kept = records;
    pointers.clear();
    for (const auto& record : kept) {
        pointers.push_back(record ? &*record : nullptr);
    }
    const VornStandin_InstallScript script = {pointers.data(),
                                              static_cast<uint32_t>(pointers.size()), thread,
                                              blocked, 0};
    VornStandin_SetCatalog(OneOffer().root(), VORN_OK);
    VornStandin_SetInstallScript(&script);
}

VornService& Service() { return VornService::Instance(); }

TEST(BuyUpgrade, WithoutAnOfferBuysNothing) {
    VORN_IN_FRESH_PROCESS();
    VornStandin_SetCatalog(nullptr, VORN_OK);
    Service().SetDownloadProgress(100);
    EXPECT_FALSE(Service().BuyUpgrade(nullptr));
    EXPECT_EQ(0u, VornStandin_CallCount(VORN_STANDIN_BUY));
    EXPECT_EQ(100, Service().GetDownloadProgress());
}

TEST(BuyUpgrade, AFailedPurchaseStartsNothingAndKeepsTheProgress) {
    VORN_IN_FRESH_PROCESS();
    Script({Vorn_Progress{1, 3}});
    VornStandin_SetBuyResult(5);
    Service().SetDownloadProgress(100);
    EXPECT_FALSE(Service().BuyUpgrade(nullptr));
    EXPECT_EQ(1u, VornStandin_CallCount(VORN_STANDIN_BUY));
    EXPECT_FALSE(VornStandin_WaitForCalls(VORN_STANDIN_INSTALL, 1, 300)) << "a worker ran";
    EXPECT_EQ(100, Service().GetDownloadProgress());
}

TEST(BuyUpgrade, ASuccessfulPurchaseResetsTheProgressAndInstallsTheOffer) {
    VORN_IN_FRESH_PROCESS();
    Script({Vorn_Progress{1, 3}, Vorn_Progress{3, 3}}, VORN_STANDIN_ON_CALLER, true);
    HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
    Service().SetDownloadProgress(100);

    ASSERT_TRUE(Service().BuyUpgrade(owner));
    EXPECT_EQ(0, Service().GetDownloadProgress());
    VornStandin_BuyCall buy = {};
    ASSERT_TRUE(VornStandin_LastBuy(&buy));
    EXPECT_EQ(owner, buy.owner);
    EXPECT_EQ(kItemId, buy.itemId);
    EXPECT_EQ(0u, buy.reserved);

    ASSERT_TRUE(VornStandin_WaitForCalls(VORN_STANDIN_INSTALL, 1, kWaitMs));
    VornStandin_InstallCall install = {};
    ASSERT_TRUE(VornStandin_LastInstall(&install));
    EXPECT_EQ(kItemId, install.itemId);
    EXPECT_EQ(std::wstring(L"downloadEXE"), install.kind);
    EXPECT_FALSE(install.kindWasNull);
    EXPECT_EQ(0u, install.reserved[0]);
    EXPECT_EQ(0u, install.reserved[1]);
    EXPECT_EQ(0u, install.reserved[2]);
    EXPECT_NE(nullptr, install.callback);
    ASSERT_NE(nullptr, install.scratch);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(install.scratch) % 8);
    EXPECT_NE(GetCurrentThreadId(), install.callerThreadId) << "not on a worker thread";

    VornStandin_ReleaseInstalls();
    ASSERT_TRUE(VornStandin_WaitForInstallsDone(1, kWaitMs));
    // Stored by the callback inside the DLL, read here through the host's own Instance().
    EXPECT_EQ(100, Service().GetDownloadProgress());
    EXPECT_EQ(0u, VornStandin_FalseCallbackCount());
}

struct ProgressCase {
    const char* name;
    std::optional<Vorn_Progress> record;
    int32_t expected;
};

void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }

constexpr int32_t kUnchanged = 77;  // set before the callback runs

class ProgressCallback : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressCallback, StoresThePercentageDone) {
    VORN_IN_FRESH_PROCESS();
    Script({GetParam().record}, VORN_STANDIN_ON_CALLER, true);
    ASSERT_TRUE(Service().BuyUpgrade(nullptr));
    Service().SetDownloadProgress(kUnchanged);
    VornStandin_ReleaseInstalls();
    ASSERT_TRUE(VornStandin_WaitForInstallsDone(1, kWaitMs));
    EXPECT_EQ(GetParam().expected, Service().GetDownloadProgress());
    EXPECT_EQ(0u, VornStandin_FalseCallbackCount());
}

const ProgressCase kProgressCases[] = {
    {"OneThird", Vorn_Progress{1, 3}, 33},
    {"TwoThirds", Vorn_Progress{2, 3}, 66},
    {"Whole", Vorn_Progress{3, 3}, 100},
    {"Nothing", Vorn_Progress{0, 3}, 0},
    {"NearThe32BitLimit", Vorn_Progress{4000000000u, 4000000000u}, 100},
    {"MoreThanTheTotal", Vorn_Progress{5, 3}, 166},
    {"Low32BitsOfAHugeRatio", Vorn_Progress{4294967295u, 1}, static_cast<int32_t>(4294967196u)},
    {"NullRecord", std::nullopt, kUnchanged},
    {"ZeroTotal", Vorn_Progress{5, 0}, kUnchanged},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProgressCallback, ::testing::ValuesIn(kProgressCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InstallProgress, MayComeFromTheLibrarysOwnThread) {
    VORN_IN_FRESH_PROCESS();
    Script({Vorn_Progress{1, 2}, Vorn_Progress{2, 2}}, VORN_STANDIN_ON_OWN_THREAD);
    ASSERT_TRUE(Service().BuyUpgrade(nullptr));
    ASSERT_TRUE(VornStandin_WaitForInstallsDone(1, kWaitMs));
    EXPECT_EQ(100, Service().GetDownloadProgress());
    VornStandin_InstallCall install = {};
    ASSERT_TRUE(VornStandin_LastInstall(&install));
    EXPECT_NE(0u, install.callbackThreadId);
    EXPECT_NE(install.callerThreadId, install.callbackThreadId);
}

TEST(InstallProgress, OverlappingPurchasesShareTheValue) {
    VORN_IN_FRESH_PROCESS();
    Script({Vorn_Progress{1, 4}, Vorn_Progress{4, 4}}, VORN_STANDIN_ON_CALLER, true);
    ASSERT_TRUE(Service().BuyUpgrade(nullptr));
    ASSERT_TRUE(Service().BuyUpgrade(nullptr));
    ASSERT_TRUE(VornStandin_WaitForCalls(VORN_STANDIN_INSTALL, 2, kWaitMs));
    EXPECT_EQ(0, Service().GetDownloadProgress());
    VornStandin_ReleaseInstalls();
    ASSERT_TRUE(VornStandin_WaitForInstallsDone(2, kWaitMs));
    EXPECT_EQ(100, Service().GetDownloadProgress());
}

// A host frees the DLL while an installation still runs, or ends while it blocks.
class UnloadDuringInstall : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(UnloadDuringInstall, NeitherCrashesNorHangs) {
    const std::wstring probe = L"\"" + vorn::test::ExecutableFolder() + L"unload_probe.exe\" ";
    EXPECT_EQ(0, vorn::test::RunProcess(probe + GetParam(), kWaitMs));
}

INSTANTIATE_TEST_SUITE_P(Modes, UnloadDuringInstall,
                         ::testing::Values(L"free-during-install", L"exit-during-install"));

}  // namespace
