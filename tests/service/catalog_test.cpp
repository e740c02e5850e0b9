// The catalog: selection of the newest upgrade, the selection cache and the offer queries.
//
// The selection is cached for the life of the process, so every test that selects runs in
// a fresh process of its own.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "VornService.h"
#include "VornStandin.h"
#include "catalog_builder.h"
#include "fresh_process.h"

namespace {

using vorn::standin::Catalog;
using vorn::standin::CategoryDescription;
using vorn::standin::ItemDescription;
using vorn::standin::TitledItem;

constexpr wchar_t kUpgrades[] = L"VersionUpgrade";

// Serves `catalog` from the stand-in for the rest of the process, as the real library
// keeps its catalog.
Catalog& Serve(std::unique_ptr<Catalog> catalog, Vorn_Result result = VORN_OK) {
    static std::vector<std::unique_ptr<Catalog>> served;
    served.push_back(std::move(catalog));
    VornStandin_SetCatalog(served.back()->root(), result);
    return *served.back();
}

Catalog& Serve(const std::vector<CategoryDescription>& categories, Vorn_Result result = VORN_OK) {
    return Serve(std::make_unique<Catalog>(categories), result);
}

// An upgrade item whose current price names its id, so that the selection can be read
// back through GetPrice.
ItemDescription Marked(uint32_t id, const wchar_t* title) {
    static std::vector<std::unique_ptr<std::wstring>> marks;
    marks.push_back(std::make_unique<std::wstring>(L"#" + std::to_wstring(id)));
    return TitledItem(id, title, marks.back()->c_str());
}

// The id of the selected item, 0 when there is none.
uint32_t SelectedId() {
    const std::wstring price = VornService::Instance().GetPrice();
    return price.size() > 1 && price[0] == L'#' ? std::stoul(price.substr(1)) : 0;
}

uint32_t GetItemsCalls() { return VornStandin_CallCount(VORN_STANDIN_GET_ITEMS); }

// --- Which item wins -------------------------------------------------------------------

struct SelectionCase {
    const char* name;
    std::vector<CategoryDescription> catalog;
    uint32_t expected;  // 0: no item is selected
};

void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

class Selection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(Selection, PicksTheHighestVersion) {
    VORN_IN_FRESH_PROCESS();
    Serve(GetParam().catalog);
    EXPECT_EQ(GetParam().expected, SelectedId());
}

const SelectionCase kSelectionCases[] = {
    {"HigherSecond", {{kUpgrades, {Marked(1, L"Quillo Pro 11"), Marked(2, L"Quillo Pro 12")}}}, 2},
    {"HigherFirst", {{kUpgrades, {Marked(1, L"Quillo Pro 12"), Marked(2, L"Quillo Pro 11")}}}, 1},
    {"TieKeepsTheFirst",
     {{kUpgrades, {Marked(1, L"Quillo Pro 12"), Marked(2, L"Quillo Pro 12")}}},
     1},
    {"ZeroNegativeAndOtherNamesNeverWin",
     {{kUpgrades,
       {Marked(1, L"Quillo Pro 0"), Marked(2, L"Quillo Pro -3"), Marked(3, L"Quillo Standard 14")}}},
     0},
    {"CategoryNameIsCaseSensitive", {{L"versionupgrade", {Marked(1, L"Quillo Pro 12")}}}, 0},
    {"OtherCategoriesAreNotSearched",
     {{L"Accessories", {Marked(1, L"Quillo Pro 99")}},
      {kUpgrades, {Marked(2, L"Quillo Pro 11")}},
      {L"VersionUpgrades", {Marked(3, L"Quillo Pro 98")}}},
     2},
    {"EveryUpgradeCategoryIsSearched",
     {{kUpgrades, {Marked(1, L"Quillo Pro 12")}},
      {L"Skins", {}},
      {kUpgrades, {Marked(2, L"Quillo Pro 13")}}},
     2},
    {"TextAfterTheNumberIsIgnored",
     {{kUpgrades, {Marked(1, L"Quillo Pro 11"), Marked(2, L"Quillo Pro 12 Ultra")}}},
     2},
    {"EmptyCategoryIsSkipped", {{kUpgrades, {}}, {kUpgrades, {Marked(1, L"Quillo Pro 3")}}}, 1},
    {"NoCategories", {}, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, Selection, ::testing::ValuesIn(kSelectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SelectionProperties, EveryTitlePropertyOfAnItemCounts) {
    VORN_IN_FRESH_PROCESS();
    ItemDescription several = Marked(1, L"Quillo Standard 40");
    several.properties.push_back({L"name", L"Quillo Pro 90"});  // not a title: not read
    several.properties.push_back({L"title", L"Quillo Pro 20"});
    Serve({{kUpgrades, {several, Marked(2, L"Quillo Pro 15")}}});
    EXPECT_EQ(1u, SelectedId());
}

TEST(SelectionProperties, TitleKeyIsCaseSensitive) {
    VORN_IN_FRESH_PROCESS();
    ItemDescription shouting = Marked(1, L"Quillo Standard 1");
    shouting.properties = {{L"Title", L"Quillo Pro 50"}};
    Serve({{kUpgrades, {shouting, Marked(2, L"Quillo Pro 2")}}});
    EXPECT_EQ(2u, SelectedId());
}

// --- How a title reads as a version number -----------------------------------------------

struct TitleCase {
    const wchar_t* title;
    int32_t number;  // what it counts as; 0 or less: it never wins
};

void PrintTo(const TitleCase& c, std::ostream* os) {
    *os << '"' << std::string(c.title, c.title + wcslen(c.title)) << "\" -> " << c.number;
}

class TitleNumber : public ::testing::TestWithParam<TitleCase> {};

// A title that counts as N beats a later "Quillo Pro N" only by coming first, and loses to
// a later "Quillo Pro N+1": together the two tests pin its number to N.
TEST_P(TitleNumber, HoldsAgainstALaterEqualNumber) {
    VORN_IN_FRESH_PROCESS();
    const TitleCase& c = GetParam();
    if (c.number <= 0) {
        Serve({{kUpgrades, {Marked(1, c.title)}}});
        EXPECT_EQ(0u, SelectedId());
        return;
    }
    const std::wstring equal = L"Quillo Pro " + std::to_wstring(c.number);
    Serve({{kUpgrades, {Marked(1, c.title), Marked(2, equal.c_str())}}});
    EXPECT_EQ(1u, SelectedId());
}

TEST_P(TitleNumber, LosesToALaterHigherNumber) {
    VORN_IN_FRESH_PROCESS();
    const TitleCase& c = GetParam();
    if (c.number <= 0 || c.number == INT32_MAX) {
        GTEST_SKIP() << "no higher number to compare with";
    }
    const std::wstring higher = L"Quillo Pro " + std::to_wstring(c.number + 1);
    Serve({{kUpgrades, {Marked(1, c.title), Marked(2, higher.c_str())}}});
    EXPECT_EQ(2u, SelectedId());
}

const TitleCase kTitleCases[] = {
    {L"Quillo Pro 12", 12},
    {L"Quillo Pro12", 12},        // a blank in the pattern also matches no white space
    {L"QuilloPro 12", 12},
    {L"Quillo   Pro\t 12", 12},   // ... and any run of it
    {L"Quillo Pro 012", 12},
    {L"Quillo Pro +12", 12},
    {L"Quillo Pro 12abc", 12},
    {L" Quillo Pro 12", 0},       // a leading blank does not match the first letter
    {L"quillo pro 12", 0},
    {L"Quillo Pro", 0},
    {L"Quillo Pro x12", 0},
    {L"", 0},
    {L"Quillo Pro 0", 0},
    {L"Quillo Pro -3", 0},
    {L"Quillo Pro 2147483647", INT32_MAX},
    {L"Quillo Pro 2147483648", INT32_MAX},  // the runtime's swscanf saturates on overflow
    {L"Quillo Pro 99999999999", INT32_MAX},
    {L"Quillo Pro -2147483649", 0},
};

INSTANTIATE_TEST_SUITE_P(Titles, TitleNumber, ::testing::ValuesIn(kTitleCases));

// --- The selection cache ---------------------------------------------------------------

TEST(SelectionCache, AFoundItemStaysForTheLifeOfTheProcess) {
    VORN_IN_FRESH_PROCESS();
    Serve({{kUpgrades, {Marked(1, L"Quillo Pro 12")}}});
    ASSERT_EQ(1u, SelectedId());
    ASSERT_EQ(1u, GetItemsCalls());

    Serve({{kUpgrades, {Marked(2, L"Quillo Pro 13")}}});
    EXPECT_EQ(1u, SelectedId());
    EXPECT_NE(nullptr, VornService::Instance().GetValue(L"title"));
    VornService::Instance().IsDiscounted();
    EXPECT_EQ(1u, GetItemsCalls());
}

TEST(SelectionCache, UntilAnItemIsFoundEveryQueryAsksAgain) {
    VORN_IN_FRESH_PROCESS();
    Serve({{kUpgrades, {Marked(1, L"Quillo Standard 14")}}});
    VornService& service = VornService::Instance();
    EXPECT_FALSE(service.IsDiscounted());
    EXPECT_EQ(2u, GetItemsCalls()) << "once for each price";
    EXPECT_EQ(nullptr, service.GetValue(L"title"));
    EXPECT_EQ(3u, GetItemsCalls());

    Serve({{kUpgrades, {Marked(2, L"Quillo Pro 13")}}});
    EXPECT_EQ(2u, SelectedId());
    EXPECT_EQ(4u, GetItemsCalls());
}

TEST(SelectionCache, TheLibraryResultIsNotLookedAt) {
    VORN_IN_FRESH_PROCESS();
    Serve({{kUpgrades, {Marked(1, L"Quillo Pro 12")}}}, 0x7f);
    EXPECT_EQ(1u, SelectedId());
}

// --- Catalogs with nulls in them ---------------------------------------------------------

struct NullCase {
    const char* name;
    void (*damage)(Catalog&);
    uint32_t expected;
};

void PrintTo(const NullCase& c, std::ostream* os) { *os << c.name; }

// Every case damages the first of two upgrade items: [1] "Quillo Pro 9", [2] "Quillo Pro 5".
const NullCase kNullCases[] = {
    {"NullCategoryArray", [](Catalog& c) { c.node().categories = nullptr; }, 0},
    {"ZeroCategoryCount", [](Catalog& c) { c.node().categoryCount = 0; }, 0},
    {"NullCategoryName", [](Catalog& c) { c.category(0).name = nullptr; }, 2},
    {"NullItemArray", [](Catalog& c) { c.category(0).items = nullptr; }, 2},
    {"ZeroItemCount", [](Catalog& c) { c.category(0).itemCount = 0; }, 2},
    {"NullItemPointer", [](Catalog& c) { c.SetItemPointerNull(0, 0); }, 2},
    {"NullPropertyArray", [](Catalog& c) { c.item(0, 0).properties = nullptr; }, 2},
    {"ZeroPropertyCount", [](Catalog& c) { c.item(0, 0).propertyCount = 0; }, 2},
    {"NullPropertyKey",
     [](Catalog& c) { const_cast<Vorn_Property*>(c.item(0, 0).properties)->key = nullptr; }, 2},
    {"NullTitleValue",
     [](Catalog& c) { const_cast<Vorn_Property*>(c.item(0, 0).properties)->value = nullptr; }, 2},
};

class NullInCatalog : public ::testing::TestWithParam<NullCase> {};

TEST_P(NullInCatalog, IsTakenAsAnAbsentEntry) {
    VORN_IN_FRESH_PROCESS();
    auto catalog = std::make_unique<Catalog>(std::vector<CategoryDescription>{
        {kUpgrades, {Marked(1, L"Quillo Pro 9")}}, {kUpgrades, {Marked(2, L"Quillo Pro 5")}}});
    GetParam().damage(*catalog);
    Serve(std::move(catalog));
    EXPECT_EQ(GetParam().expected, SelectedId());
}

INSTANTIATE_TEST_SUITE_P(Cases, NullInCatalog, ::testing::ValuesIn(kNullCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NoOffer, EveryQueryGivesTheNeutralAnswer) {
    VORN_IN_FRESH_PROCESS();
    VornStandin_SetCatalog(nullptr, VORN_OK);
    VornService& service = VornService::Instance();
    EXPECT_EQ(L"", service.GetPrice());
    EXPECT_EQ(L"", service.GetOriginalPrice());
    EXPECT_FALSE(service.IsDiscounted());
    EXPECT_EQ(nullptr, service.GetValue(L"title"));
    EXPECT_EQ(nullptr, service.GetValue(nullptr));
}

// --- Prices and discount -----------------------------------------------------------------

struct PriceCase {
    const char* name;
    const wchar_t* current;
    const wchar_t* original;
    bool discounted;
};

void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }

class Prices : public ::testing::TestWithParam<PriceCase> {};

TEST_P(Prices, AreCopiedAndCompareAsText) {
    VORN_IN_FRESH_PROCESS();
    const PriceCase& c = GetParam();
    Serve({{kUpgrades, {TitledItem(1, L"Quillo Pro 12", c.current, c.original)}}});
    VornService& service = VornService::Instance();
    EXPECT_EQ(c.current != nullptr ? c.current : L"", service.GetPrice());
    EXPECT_EQ(c.original != nullptr ? c.original : L"", service.GetOriginalPrice());
    EXPECT_EQ(c.discounted, service.IsDiscounted());
}

const PriceCase kPriceCases[] = {
    {"Lower", L"$49.99", L"$79.99", true},
    {"Equal", L"$49.99", L"$49.99", false},
    {"SameValueOtherForm", L"49.99", L"49.990", true},
    {"OnlyLetterCaseDiffers", L"49.99 eur", L"49.99 EUR", true},
    {"EmptyCurrent", L"", L"$79.99", false},
    {"EmptyOriginal", L"$49.99", L"", false},
    {"NullCurrent", nullptr, L"$79.99", false},
    {"NullOriginal", L"$49.99", nullptr, false},
    {"BothNull", nullptr, nullptr, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, Prices, ::testing::ValuesIn(kPriceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Properties by key -------------------------------------------------------------------

TEST(GetValue, ReturnsTheFirstMatchingValueInPlace) {
    VORN_IN_FRESH_PROCESS();
    ItemDescription item = TitledItem(1, L"Quillo Pro 12");
    item.properties.push_back({L"edition", L"Gold"});
    item.properties.push_back({nullptr, L"keyless"});
    item.properties.push_back({L"edition", L"Silver"});
    item.properties.push_back({L"Edition", L"Capital"});
    Catalog& catalog = Serve({{kUpgrades, {item}}});
    const Vorn_Property* properties = catalog.item(0, 0).properties;

    VornService& service = VornService::Instance();
    EXPECT_EQ(properties[1].value, service.GetValue(L"edition"));
    EXPECT_EQ(properties[0].value, service.GetValue(L"title"));
    EXPECT_EQ(properties[4].value, service.GetValue(L"Edition"));
    EXPECT_EQ(nullptr, service.GetValue(L"EDITION"));
    EXPECT_EQ(nullptr, service.GetValue(L"missing"));
    EXPECT_EQ(nullptr, service.GetValue(L""));
    EXPECT_EQ(nullptr, service.GetValue(nullptr));
}

// --- The raw catalog ---------------------------------------------------------------------

TEST(GetItems, PassesTheLibraryThroughAndCachesNothing) {
    VORN_IN_FRESH_PROCESS();
    Catalog& catalog = Serve({{kUpgrades, {Marked(1, L"Quillo Pro 12")}}}, 0x1234);
    VornService& service = VornService::Instance();

    const Vorn_CategoryNode* root = nullptr;
    EXPECT_EQ(0x1234, service.GetItems(&root));
    EXPECT_EQ(catalog.root(), root);
    EXPECT_EQ(0x1234, service.GetItems(&root));
    EXPECT_EQ(2u, GetItemsCalls());

    EXPECT_EQ(1u, SelectedId());
    EXPECT_EQ(3u, GetItemsCalls()) << "the selection asks the library itself";
}

}  // namespace
