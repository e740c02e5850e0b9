// SPDX-License-Identifier: MIT
// The DLL under load: racing threads on the progress, the first selection and the
// installation state. Every test is bounded in count and time, and each runs in a fresh
// process, since the selection is cached.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "VornService.h"
#include "VornSimulator.h"
#include "catalog_builder.h"
#include "fresh_process.h"
#include "hang_guard.h"
#include "offer.h"
#include "offer_selection.h"
#include "module_path.h"
#include "process_start.h"
#include "race.h"

namespace {

using namespace vorn::simulator;
using namespace vorn::test;

using vorn::service::kUpgradeCategory;
constexpr const wchar_t* kUpgrades = kUpgradeCategory;
constexpr uint32_t kWaitMs = vorn::test::kHangGuardMs;

VornService& Service() { return VornService::Instance(); }

// --- Concurrency -------------------------------------------------------------------------

// The callback and the host write the one progress value at once. Catches a callback that
// stores anything but its final percentage (say the product done * 100 before dividing):
// a reader would see a value that is neither the host's nor a percentage.
TEST(Concurrency, ProgressAccessorsRacedWithTheCallback) {
    VORN_IN_FRESH_PROCESS();
    constexpr uint32_t kRecords = 20000;
    std::vector<Vorn_Progress> records;
    for (uint32_t done = 1; done <= kRecords; ++done) {
        records.push_back({done, kRecords});
    }
    ServeOneOffer();
    ScriptInstall(std::vector<std::optional<Vorn_Progress>>(records.begin(), records.end()),
                  VORN_SIMULATOR_ON_OWN_THREAD, true);
    ASSERT_TRUE(Service().BuyUpgrade(nullptr));
    ASSERT_TRUE(VornSimulator_WaitForCalls(VORN_SIMULATOR_INSTALL, 1, kWaitMs));

    constexpr int32_t kHostValue = -7;
    std::atomic<bool> torn{false};
    VornSimulator_ReleaseInstalls();
    RaceThreads(4, [&](int t) {
        for (int i = 0; i < 20000; ++i) {
            if (t % 2 == 0) {
                Service().SetDownloadProgress(kHostValue);
            }
            const int32_t seen = Service().GetDownloadProgress();
            if (seen != kHostValue && (seen < 0 || seen > 100)) {
                torn.store(true);
            }
        }
    });
    ASSERT_TRUE(VornSimulator_WaitForInstallsDone(1, kWaitMs));
    EXPECT_FALSE(torn.load()) << "a read saw neither a host value nor a percentage";
    Service().SetDownloadProgress(5);
    EXPECT_EQ(5, Service().GetDownloadProgress());
}

TEST(Concurrency, RacingFirstSelectionsAllGetTheBestItem) {
    VORN_IN_FRESH_PROCESS();
    // Every item beats the one before it, so a selection published too early would hand
    // out a lower candidate.
    constexpr uint32_t kItems = 100000;
    std::vector<ItemDescription> items;
    std::vector<std::wstring> titles(kItems);
    for (uint32_t i = 0; i < kItems; ++i) {
        titles[i] = L"Quillo Pro " + std::to_wstring(i + 1);
        items.push_back(TitledItem(i + 1, titles[i].c_str()));
    }
    static std::unique_ptr<Catalog> catalog;
    catalog = std::make_unique<Catalog>(std::vector<CategoryDescription>{{kUpgrades, items}});
    VornSimulator_SetCatalog(catalog->root(), VORN_OK);
    const wchar_t* best = catalog->item(0, kItems - 1).properties[0].value;

    std::vector<const wchar_t*> seen(8, nullptr);
    RaceThreads(8, [&](int t) { seen[t] = Service().GetValue(vorn::service::kTitleKey); });
    for (const wchar_t* title : seen) {
        EXPECT_EQ(best, title);
    }
}

// Purchases on four threads, their installations ending at once, while two threads read
// the state. Catches a state read field by field, or written in more than one step: a
// snapshot taken between two changes would not add up.
TEST(Concurrency, InstallStateSnapshotsAlwaysAddUp) {
    VORN_IN_FRESH_PROCESS();
    constexpr int kBuyers = 4;
    constexpr int kPurchasesEach = 150;
    ServeOneOffer();
    VornSimulator_SetInstallScript(nullptr);  // every installation returns at once
    std::atomic<int> buyersLeft{kBuyers};
    std::atomic<int> torn{0};
    RaceThreads(kBuyers + 2, [&](int t) {
        if (t < kBuyers) {
            for (int i = 0; i < kPurchasesEach; ++i) {
                Service().BuyUpgrade(nullptr);
            }
            --buyersLeft;
            return;
        }
        VornService_InstallState state = {};
        state.size = sizeof(state);
        while (buyersLeft.load() > 0) {
            VornService_GetInstallState(&state);
            if (state.purchases != state.running + state.ended + state.notStarted) {
                ++torn;
            }
        }
    });
    EXPECT_EQ(0, torn.load()) << "snapshots that did not add up";
    VornService_InstallState state = {};
    state.size = sizeof(state);
    ASSERT_EQ(1, VornService_GetInstallState(&state));
    EXPECT_EQ(uint32_t{kBuyers * kPurchasesEach}, state.purchases);
}

// The DLL's own stack guard and failure routine, on a frame that overruns its buffer: the
// process ends at once with STATUS_STACK_BUFFER_OVERRUN, and the frame never returns.
TEST(StackProtector, ASmashedFrameEndsTheProcessAtOnce) {
    std::string output;
    const int code = vorn::common::RunCapturingOutput(
        L"\"" + vorn::common::ExecutableFolder() + L"stack_smash.exe\"", output, vorn::test::kHangGuardMs);
    EXPECT_EQ(0xC0000409u, static_cast<uint32_t>(code));
    EXPECT_EQ(std::string::npos, output.find("returned")) << output;
}

}  // namespace
