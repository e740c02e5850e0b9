// SPDX-License-Identifier: MIT
// The offer as the class serves it: the selection cache and the queries, each test in a
// fresh process of its own, since a found offer stays for the life of the process. The
// rule that picks the offer is tested on its own, in offer_selection_test.cpp.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VornService.h"
#include "VornSimulator.h"
#include "catalog_builder.h"
#include "fresh_process.h"

namespace {

using vorn::simulator::Catalog;
using vorn::simulator::CategoryDescription;
using vorn::simulator::ItemDescription;
using vorn::simulator::TitledItem;

// These tests drive the offer queries of the VornService singleton against catalogs handed to the
// simulator, and count how often the library is asked. A test sets a catalog first and queries
// afterwards, because the first query that finds an offer fixes the answer for the rest of the
// process. The call counter lasts as long as the process too, so the exact counts hold only when
// each test starts in a fresh one, before it serves anything.
constexpr wchar_t kUpgrades[] = L"VersionUpgrade";

// Serves a catalog from the simulator for the rest of the process, as the real library
// keeps its catalog.
Catalog& Serve(const std::vector<CategoryDescription>& categories, Vorn_Result result = VORN_OK) {
    // Catalogs pile up here and are not freed when a later one replaces them: the service hands
    // out pointers into the catalog its offer came from. Holding them by unique_ptr keeps each
    // Catalog at its address when the vector grows, so the returned reference stays valid as well.
    static std::vector<std::unique_ptr<Catalog>> served;
    served.push_back(std::make_unique<Catalog>(categories));
    VornSimulator_SetCatalog(served.back()->root(), result);
    return *served.back();
}

// A running total for the process, which takes in the selection's own calls as well as those made
// through GetItems.
uint32_t GetItemsCalls() { return VornSimulator_CallCount(VORN_SIMULATOR_GET_ITEMS); }

// Asking for the title runs the selection if no offer is cached yet, so this call can itself raise
// the count. A null title becomes a marker text, since a std::wstring must not be built from a
// null pointer.
std::wstring OfferTitle() {
    const wchar_t* title = VornService::Instance().GetValue(L"title");
    return title != nullptr ? title : L"(none)";
}

// --- The selection cache -------------------------------------------------------------------

TEST(SelectionCache, AFoundOfferStaysForTheLifeOfTheProcess) {
    VORN_IN_FRESH_PROCESS();
    Serve({{kUpgrades, {TitledItem(1, L"Quillo Pro 12")}}});
    ASSERT_EQ(L"Quillo Pro 12", OfferTitle());
    ASSERT_EQ(1u, GetItemsCalls());

    // Pro 13 would beat Pro 12 if the selection ran again, so the old title and a count still at 1
    // show that it did not.
    Serve({{kUpgrades, {TitledItem(2, L"Quillo Pro 13")}}});
    EXPECT_EQ(L"Quillo Pro 12", OfferTitle());
    VornService::Instance().IsDiscounted();
    VornService::Instance().GetPrice();
    EXPECT_EQ(1u, GetItemsCalls());
}

TEST(SelectionCache, UntilAnOfferIsFoundEveryQueryAsksAgain) {
    VORN_IN_FRESH_PROCESS();
    Serve({{kUpgrades, {TitledItem(1, L"Quillo Standard 14")}}});
    VornService& service = VornService::Instance();
    EXPECT_FALSE(service.IsDiscounted());
    // With nothing cached, each price lookup selects anew: two calls here, a third for GetValue,
    // and a fourth for the title that finds Pro 13.
    EXPECT_EQ(2u, GetItemsCalls()) << "once for each price";
    EXPECT_EQ(nullptr, service.GetValue(L"title"));
    EXPECT_EQ(3u, GetItemsCalls());

    Serve({{kUpgrades, {TitledItem(2, L"Quillo Pro 13")}}});
    EXPECT_EQ(L"Quillo Pro 13", OfferTitle());
    EXPECT_EQ(4u, GetItemsCalls());
}

// What Vorn_GetItems yields is not looked at: a catalog it hands out counts, whatever the
// result, and none is no offer.
struct LibraryResultCase {
    const char* name;
    Vorn_Result result;
    bool withCatalog;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const LibraryResultCase& c, std::ostream* os) { *os << c.name; }

class LibraryResult : public ::testing::TestWithParam<LibraryResultCase> {};

TEST_P(LibraryResult, IsNotLookedAt) {
    VORN_IN_FRESH_PROCESS();
    // Static, because the simulator and the cached offer go on pointing into it after the test
    // body ends.
    static const Catalog catalog({{kUpgrades, {TitledItem(1, L"Quillo Pro 12", L"$1")}}});
    VornSimulator_SetCatalog(GetParam().withCatalog ? catalog.root() : nullptr, GetParam().result);
    EXPECT_EQ(GetParam().withCatalog ? L"Quillo Pro 12" : L"(none)", OfferTitle());
    EXPECT_EQ(GetParam().withCatalog ? L"$1" : L"", VornService::Instance().GetPrice());
}

// The remaining combination, VORN_OK with a catalog, is what Serve sets up by default.
const LibraryResultCase kLibraryResultCases[] = {
    {"ErrorWithCatalog", 0x7f, true},
    {"ErrorWithoutCatalog", 0x55, false},
    {"SuccessWithoutCatalog", VORN_OK, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, LibraryResult, ::testing::ValuesIn(kLibraryResultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The queries ---------------------------------------------------------------------------

TEST(OfferQueries, AnswerFromTheOffer) {
    VORN_IN_FRESH_PROCESS();
    ItemDescription offer = TitledItem(2, L"Quillo Pro 12", L"$49.99", L"$79.99");
    offer.properties.push_back({L"edition", L"Gold"});
    // The losing item has equal prices of $1, so picking it by mistake would show in the price and
    // in the discount alike.
    Catalog& catalog =
        Serve({{kUpgrades, {TitledItem(1, L"Quillo Pro 11", L"$1", L"$1"), offer}}});
    VornService& service = VornService::Instance();
    EXPECT_EQ(L"$49.99", service.GetPrice());
    EXPECT_EQ(L"$79.99", service.GetOriginalPrice());
    EXPECT_TRUE(service.IsDiscounted());
    // EXPECT_EQ on two wchar_t pointers compares addresses, not text, so an equal copy would fail.
    // The edition was appended after the title, hence index 1.
    EXPECT_EQ(catalog.item(0, 1).properties[1].value, service.GetValue(L"edition"))
        << "the value in place, not a copy";
    EXPECT_EQ(nullptr, service.GetValue(L"missing"));
    EXPECT_EQ(nullptr, service.GetValue(nullptr));
}

TEST(OfferQueries, WithoutPricesAnswerEmpty) {
    VORN_IN_FRESH_PROCESS();
    Serve({{kUpgrades, {TitledItem(1, L"Quillo Pro 12")}}});
    VornService& service = VornService::Instance();
    EXPECT_EQ(L"Quillo Pro 12", OfferTitle());
    EXPECT_EQ(L"", service.GetPrice());
    EXPECT_EQ(L"", service.GetOriginalPrice());
    EXPECT_FALSE(service.IsDiscounted());
}

TEST(NoOffer, EveryQueryGivesTheNeutralAnswer) {
    VORN_IN_FRESH_PROCESS();
    VornSimulator_SetCatalog(nullptr, VORN_OK);
    VornService& service = VornService::Instance();
    EXPECT_EQ(L"", service.GetPrice());
    EXPECT_EQ(L"", service.GetOriginalPrice());
    EXPECT_FALSE(service.IsDiscounted());
    EXPECT_EQ(nullptr, service.GetValue(L"title"));
    EXPECT_EQ(nullptr, service.GetValue(nullptr));
}

// --- The raw catalog -----------------------------------------------------------------------

TEST(GetItems, PassesTheLibraryThroughAndCachesNothing) {
    VORN_IN_FRESH_PROCESS();
    // A result other than VORN_OK shows that GetItems returns the library's own value unchanged.
    Catalog& catalog = Serve({{kUpgrades, {TitledItem(1, L"Quillo Pro 12")}}}, 0x1234);
    VornService& service = VornService::Instance();

    const Vorn_CategoryNode* root = nullptr;
    EXPECT_EQ(0x1234, service.GetItems(&root));
    EXPECT_EQ(catalog.root(), root);
    EXPECT_EQ(0x1234, service.GetItems(&root));
    EXPECT_EQ(2u, GetItemsCalls());

    // The root fetched twice above is not reused: the first selection makes a third call, and
    // accepts the catalog despite the result 0x1234.
    EXPECT_EQ(L"Quillo Pro 12", OfferTitle());
    EXPECT_EQ(3u, GetItemsCalls()) << "the selection asks the library itself";
}

// A null `out`: the C export refuses it and calls nothing; the class passes it on, as 1.0 did.
TEST(GetItems, RefusesANullOutInTheCInterfaceOnly) {
    VORN_IN_FRESH_PROCESS();
    Serve({{kUpgrades, {TitledItem(1, L"Quillo Pro 12")}}}, 0x1234);
    EXPECT_EQ(VORN_SERVICE_E_POINTER, VornService_GetItems(nullptr));
    EXPECT_EQ(0u, GetItemsCalls());
    EXPECT_EQ(0x1234, VornService::Instance().GetItems(static_cast<Vorn_CategoryNode**>(nullptr)));
    EXPECT_EQ(1u, GetItemsCalls());
}

// --- What the store answered: no offer, or an error -----------------------------------------

struct CatalogResultCase {
    const char* name;
    bool withOffer;
    bool withCatalog;
    Vorn_Result result;
};

void PrintTo(const CatalogResultCase& c, std::ostream* os) { *os << c.name; }

class CatalogResult : public ::testing::TestWithParam<CatalogResultCase> {};

TEST_P(CatalogResult, TellsNoOfferFromAStoreError) {
    VORN_IN_FRESH_PROCESS();
    const CatalogResultCase& c = GetParam();
    static const Catalog withOffer({{kUpgrades, {TitledItem(1, L"Quillo Pro 12", L"$1")}}});
    static const Catalog withoutOffer({{kUpgrades, {TitledItem(1, L"Quillo Standard 12", L"$1")}}});
    VornSimulator_SetCatalog(!c.withCatalog ? nullptr : c.withOffer ? withOffer.root() : withoutOffer.root(),
                             c.result);
    // Asked first, it asks the store itself, as an offer query does.
    EXPECT_EQ(c.result, VornService_GetCatalogResult());
    EXPECT_EQ(1u, GetItemsCalls());
    EXPECT_EQ(c.withOffer ? 1 : 0, VornService_HasOffer());
    EXPECT_EQ(c.result, VornService_GetCatalogResult());
    // A host's own GetItems does not count: with an offer cached the answer stays; without
    // one, the next offer query (this call) asks the store again.
    VornSimulator_SetCatalog(nullptr, 0x77);
    const Vorn_CategoryNode* root = nullptr;
    VornService::Instance().GetItems(&root);
    EXPECT_EQ(c.withOffer ? c.result : 0x77, VornService_GetCatalogResult());
}

const CatalogResultCase kCatalogResults[] = {
    {"OfferFound", true, true, 0},
    {"OfferDespiteAnError", true, true, 0x1234},
    {"NoOffer", false, true, 0},
    {"StoreErrorWithoutCatalog", false, false, 7},
};

INSTANTIATE_TEST_SUITE_P(Cases, CatalogResult, ::testing::ValuesIn(kCatalogResults),
                         [](const auto& info) { return std::string(info.param.name); });

// A store with no catalog leaves the caller's pointer as it was, as Vorn.h says, through
// the simulator and through the DLL.
TEST(GetItems, WithoutACatalogLeavesThePointerAsItWas) {
    VORN_IN_FRESH_PROCESS();
    VornSimulator_SetCatalog(nullptr, 7);
    static const Vorn_CategoryNode sentinel = {};
    const Vorn_CategoryNode* root = &sentinel;
    EXPECT_EQ(7, VornService::Instance().GetItems(&root));
    EXPECT_EQ(&sentinel, root);
    root = &sentinel;
    EXPECT_EQ(7, Vorn_GetItems(&root));
    EXPECT_EQ(&sentinel, root);
}

}  // namespace
