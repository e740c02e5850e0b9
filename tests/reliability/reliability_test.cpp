// The DLL under load and against hostile input: racing threads, catalogs that break the
// layout's promises and a purchase library that misbehaves. Every test is bounded in
// count and time, and each runs in a fresh process, since the selection is cached.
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
#include "VornStandin.h"
#include "catalog_builder.h"
#include "fresh_process.h"
#include "race.h"

namespace {

using vorn::standin::Catalog;
using vorn::standin::CategoryDescription;
using vorn::standin::ItemDescription;
using vorn::standin::TitledItem;
using vorn::test::RaceThreads;

constexpr wchar_t kUpgrades[] = L"VersionUpgrade";
constexpr uint32_t kWaitMs = 10000;

VornService& Service() { return VornService::Instance(); }

// Installations that call back with `records`, on the given thread, once released when
// `blocked`. The records are copied by the stand-in.
void ScriptInstall(const std::vector<Vorn_Progress>& records, VornStandin_InstallThread thread,
                   bool blocked = false) {
    std::vector<const Vorn_Progress*> pointers;
    for (const Vorn_Progress& record : records) {
        pointers.push_back(&record);
    }
    const VornStandin_InstallScript script = {pointers.data(),
                                              static_cast<uint32_t>(pointers.size()), thread,
                                              blocked, 0};
    VornStandin_SetInstallScript(&script);
}

const Catalog& OneOffer() {
    static Catalog catalog({{kUpgrades, {TitledItem(7, L"Quillo Pro 12")}}});
    return catalog;
}

// --- Concurrency -------------------------------------------------------------------------

TEST(Concurrency, ProgressAccessorsRacedWithTheCallback) {
    VORN_IN_FRESH_PROCESS();
    constexpr uint32_t kRecords = 20000;
    std::vector<Vorn_Progress> records;
    for (uint32_t done = 1; done <= kRecords; ++done) {
        records.push_back({done, kRecords});
    }
    VornStandin_SetCatalog(OneOffer().root(), VORN_OK);
    ScriptInstall(records, VORN_STANDIN_ON_OWN_THREAD, true);
    ASSERT_TRUE(Service().BuyUpgrade(nullptr));
    ASSERT_TRUE(VornStandin_WaitForCalls(VORN_STANDIN_INSTALL, 1, kWaitMs));

    constexpr int32_t kHostValue = -7;
    std::atomic<bool> torn{false};
    VornStandin_ReleaseInstalls();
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
    ASSERT_TRUE(VornStandin_WaitForInstallsDone(1, kWaitMs));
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
    VornStandin_SetCatalog(catalog->root(), VORN_OK);
    const wchar_t* best = catalog->item(0, kItems - 1).properties[0].value;

    std::vector<const wchar_t*> seen(8, nullptr);
    RaceThreads(8, [&](int t) { seen[t] = Service().GetValue(L"title"); });
    for (const wchar_t* title : seen) {
        EXPECT_EQ(best, title);
    }
}

TEST(Concurrency, OverlappingPurchasesAllInstall) {
    VORN_IN_FRESH_PROCESS();
    constexpr int kBuyers = 6;
    VornStandin_SetCatalog(OneOffer().root(), VORN_OK);
    ScriptInstall({{1, 3}, {2, 3}, {3, 3}}, VORN_STANDIN_ON_CALLER, true);
    std::atomic<int> bought{0};
    RaceThreads(kBuyers, [&](int) { bought += Service().BuyUpgrade(nullptr) ? 1 : 0; });
    EXPECT_EQ(kBuyers, bought.load());
    ASSERT_TRUE(VornStandin_WaitForCalls(VORN_STANDIN_INSTALL, kBuyers, kWaitMs));
    VornStandin_ReleaseInstalls();
    ASSERT_TRUE(VornStandin_WaitForInstallsDone(kBuyers, kWaitMs));
    EXPECT_EQ(100, Service().GetDownloadProgress());
}

// --- Hostile catalogs --------------------------------------------------------------------

struct HostileCase {
    const char* name;
    // Builds the catalog to serve (null for none) and the result Vorn_GetItems yields.
    std::function<std::unique_ptr<Catalog>()> build;
    Vorn_Result result = VORN_OK;
    const wchar_t* title = nullptr;  // expected title of the offer, null for no offer
    std::wstring price = {};         // expected GetPrice()
    bool discounted = false;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

std::unique_ptr<Catalog> Make(std::vector<CategoryDescription> categories) {
    return std::make_unique<Catalog>(categories);
}

// A catalog whose only category is an upgrade category with the given items.
std::unique_ptr<Catalog> Upgrades(std::vector<ItemDescription> items) {
    return Make({{kUpgrades, std::move(items)}});
}

template <typename Damage>
std::function<std::unique_ptr<Catalog>()> Damaged(Damage damage) {
    return [damage] {
        auto catalog = Upgrades({TitledItem(1, L"Quillo Pro 12", L"$1", L"$2")});
        damage(*catalog);
        return catalog;
    };
}

std::function<std::unique_ptr<Catalog>()> OneTitle(std::wstring title) {
    return [title] {
        auto catalog = Upgrades({TitledItem(1, nullptr, L"$1")});
        Vorn_Property* property = const_cast<Vorn_Property*>(catalog->item(0, 0).properties);
        property->value = catalog->Keep(title);
        return catalog;
    };
}

std::function<std::unique_ptr<Catalog>()> Prices(std::wstring current, std::wstring original) {
    return [current, original] {
        auto catalog = Upgrades({TitledItem(1, L"Quillo Pro 12")});
        catalog->item(0, 0).currentPrice = catalog->Keep(current);
        catalog->item(0, 0).originalPrice = catalog->Keep(original);
        return catalog;
    };
}

const std::wstring kLongTail(200000, L'x');
const std::wstring kOddUnits = std::wstring(L"49.99 ") + wchar_t(0xD800) + wchar_t(0xFFFF) +
                               wchar_t(0x0001) + wchar_t(0xFEFF);
const std::wstring kOtherOddUnits = std::wstring(L"49.99 ") + wchar_t(0xDC00) + wchar_t(0xFFFF) +
                                    wchar_t(0x0001) + wchar_t(0xFEFF);

const HostileCase kHostileCases[] = {
    {"NoRoot", [] { return std::unique_ptr<Catalog>(); }},
    {"ErrorWithoutCatalog", [] { return std::unique_ptr<Catalog>(); }, 0x55},
    {"ErrorWithCatalog", [] { return Upgrades({TitledItem(1, L"Quillo Pro 12", L"$1")}); }, 0x55,
     L"Quillo Pro 12", L"$1"},
    {"NullCategoriesWithACount", Damaged([](Catalog& c) { c.node().categories = nullptr; })},
    {"CategoriesWithZeroCount", Damaged([](Catalog& c) { c.node().categoryCount = 0; })},
    {"NullName", Damaged([](Catalog& c) { c.category(0).name = nullptr; })},
    {"NullItemsWithACount", Damaged([](Catalog& c) { c.category(0).items = nullptr; })},
    {"ItemsWithZeroCount", Damaged([](Catalog& c) { c.category(0).itemCount = 0; })},
    {"NullItem", Damaged([](Catalog& c) { c.SetItemPointerNull(0, 0); })},
    {"NullPropertiesWithACount", Damaged([](Catalog& c) { c.item(0, 0).properties = nullptr; })},
    {"PropertiesWithZeroCount", Damaged([](Catalog& c) { c.item(0, 0).propertyCount = 0; })},
    {"NullKey", Damaged([](Catalog& c) {
         const_cast<Vorn_Property*>(c.item(0, 0).properties)->key = nullptr;
     })},
    {"NullTitle", Damaged([](Catalog& c) {
         const_cast<Vorn_Property*>(c.item(0, 0).properties)->value = nullptr;
     })},
    {"NullPrices",
     Damaged([](Catalog& c) { c.item(0, 0).currentPrice = c.item(0, 0).originalPrice = nullptr; }),
     VORN_OK, L"Quillo Pro 12", L""},
    {"NumberAtTheLimit", OneTitle(L"Quillo Pro 2147483647"), VORN_OK, nullptr, L"$1"},
    {"NumberPastTheLimit", OneTitle(L"Quillo Pro 4294967296"), VORN_OK, nullptr, L"$1"},
    {"NumberFarPastTheLimit", OneTitle(L"Quillo Pro " + std::wstring(5000, L'9')), VORN_OK,
     nullptr, L"$1"},
    {"NegativePastTheLimit", OneTitle(L"Quillo Pro -99999999999")},
    {"LongTitle", OneTitle(L"Quillo Pro 12 " + kLongTail), VORN_OK, nullptr, L"$1"},
    {"LongLeadingZeros", OneTitle(L"Quillo Pro " + std::wstring(100000, L'0') + L"12"), VORN_OK,
     nullptr, L"$1"},
    {"LongNonMatchingTitle", OneTitle(kLongTail)},
    {"OddCodeUnitsInPrices", Prices(kOddUnits, kOtherOddUnits), VORN_OK, L"Quillo Pro 12",
     kOddUnits, true},
    {"EqualOddCodeUnits", Prices(kOddUnits, kOddUnits), VORN_OK, L"Quillo Pro 12", kOddUnits},
};

class HostileCatalog : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileCatalog, GivesTheNeutralOrTheDocumentedAnswer) {
    VORN_IN_FRESH_PROCESS();
    const HostileCase& c = GetParam();
    static std::unique_ptr<Catalog> catalog;
    catalog = c.build();
    VornStandin_SetCatalog(catalog ? catalog->root() : nullptr, c.result);

    const wchar_t* title = Service().GetValue(L"title");
    const bool expectOffer = c.title != nullptr || !c.price.empty();
    ASSERT_EQ(expectOffer, title != nullptr);
    if (c.title != nullptr) {
        EXPECT_EQ(std::wstring(c.title), title);
    }
    EXPECT_EQ(c.price, Service().GetPrice());
    EXPECT_EQ(c.discounted, Service().IsDiscounted());
    EXPECT_EQ(nullptr, Service().GetValue(nullptr));
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileCatalog, ::testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A purchase library that misbehaves ----------------------------------------------------

TEST(MisbehavingLibrary, InstallThatReturnsAtOnce) {
    VORN_IN_FRESH_PROCESS();
    VornStandin_SetCatalog(OneOffer().root(), VORN_OK);
    VornStandin_SetInstallScript(nullptr);
    Service().SetDownloadProgress(40);
    ASSERT_TRUE(Service().BuyUpgrade(nullptr));
    ASSERT_TRUE(VornStandin_WaitForCalls(VORN_STANDIN_INSTALL, 1, kWaitMs));
    EXPECT_EQ(0, Service().GetDownloadProgress()) << "reset by the purchase, then untouched";
}

TEST(MisbehavingLibrary, CallbacksAfterInstallReturned) {
    VORN_IN_FRESH_PROCESS();
    VornStandin_SetCatalog(OneOffer().root(), VORN_OK);
    ScriptInstall({{1, 4}, {2, 4}, {3, 4}}, VORN_STANDIN_AFTER_RETURN, true);
    ASSERT_TRUE(Service().BuyUpgrade(nullptr));
    ASSERT_TRUE(VornStandin_WaitForCalls(VORN_STANDIN_INSTALL, 1, kWaitMs));
    Sleep(100);  // the worker has returned from Vorn_Install and ended by now
    VornStandin_ReleaseInstalls();
    ASSERT_TRUE(VornStandin_WaitForInstallsDone(1, kWaitMs));
    EXPECT_EQ(75, Service().GetDownloadProgress());
    EXPECT_EQ(0u, VornStandin_FalseCallbackCount());
}

TEST(MisbehavingLibrary, MoreDoneThanTheTotal) {
    VORN_IN_FRESH_PROCESS();
    VornStandin_SetCatalog(OneOffer().root(), VORN_OK);
    ScriptInstall({{7, 2}, {UINT32_MAX, 1}, {UINT32_MAX, UINT32_MAX - 1}}, VORN_STANDIN_ON_CALLER);
    ASSERT_TRUE(Service().BuyUpgrade(nullptr));
    ASSERT_TRUE(VornStandin_WaitForInstallsDone(1, kWaitMs));
    // (2^32 - 1) * 100 / (2^32 - 2) is 100: the last record wins, unclamped before it.
    EXPECT_EQ(100, Service().GetDownloadProgress());
    EXPECT_EQ(0u, VornStandin_FalseCallbackCount());
}

}  // namespace
