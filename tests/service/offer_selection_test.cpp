// SPDX-License-Identifier: MIT
// The rule that picks the offer out of a catalog, and the look-ups on it: pure functions,
// all in this one process.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog_builder.h"
#include "offer_selection.h"

namespace {

using namespace vorn::service;
using namespace vorn::simulator;

// Used as the category name in the cases. The look-up compares it exactly: L"versionupgrade" and
// L"VersionUpgrades" both count as other categories and yield no offer.
constexpr wchar_t kUpgrades[] = L"VersionUpgrade";
// Handed to SelectOffer and ItemVersion as the key of the properties to read, so an item's L"name"
// or L"Title" property has no say in its version.
constexpr wchar_t kTitleKey[] = L"title";

// Where an item sits in its catalog: category and position in it.
struct Place {
    // Both indexes count from zero, in the order the case lists its categories and items, so
    // Place{2, 0} is the first item of the third category.
    size_t category;
    size_t item;
};

// Builds an item from exactly the properties given, for cases that need several titles, a wrong
// key or no property at all. Each such item gets id 1, which is harmless here because the tests
// tell items apart by address and not by id.
ItemDescription WithProperties(std::vector<Vorn_Property> properties) {
    ItemDescription item;
    item.id = 1;
    item.properties = std::move(properties);
    return item;
}

// --- Which item is the offer ---------------------------------------------------------------

struct SelectionCase {
    const char* name;
    // A description only: each test builds its own Catalog from it, so the shared case table stays
    // unchanged.
    std::vector<CategoryDescription> catalog;
    std::optional<Place> offer;  // none: there is no offer
};

// GoogleTest finds this overload by argument-dependent look-up and prints the case name in a
// failure message, where it would otherwise dump the bytes of the struct.
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

class Selection : public ::testing::TestWithParam<SelectionCase> {};

// Compares addresses, so SelectOffer has to return the very item inside the catalog. That is also
// what makes the tie cases meaningful: two items titled "Quillo Pro 12" are equal as text, and
// only the pointer shows that the first was kept.
TEST_P(Selection, PicksTheHighestVersion) {
    Catalog catalog(GetParam().catalog);
    const Vorn_Item* expected = nullptr;
    if (const std::optional<Place>& place = GetParam().offer) {
        expected = &catalog.item(place->category, place->item);
    }
    EXPECT_EQ(expected, SelectOffer(catalog.root(), kTitleKey));
}

// The number after "Quillo Pro " decides, and a later item must be strictly higher to win. The
// best so far effectively starts at 0, so 0 and -3 never win, while 14 behind "Quillo Standard" is
// no version at all. With 12 in category 0 and 13 in category 2, the search has to go on past the
// empty category between them to reach Place{2, 0}.
const SelectionCase kSelectionCases[] = {
    {"HigherSecond", {{kUpgrades, {TitledItem(1, L"Quillo Pro 11"), TitledItem(2, L"Quillo Pro 12")}}},
     Place{0, 1}},
    {"HigherFirst", {{kUpgrades, {TitledItem(1, L"Quillo Pro 12"), TitledItem(2, L"Quillo Pro 11")}}},
     Place{0, 0}},
    {"TieKeepsTheFirst",
     {{kUpgrades, {TitledItem(1, L"Quillo Pro 12"), TitledItem(2, L"Quillo Pro 12")}}},
     Place{0, 0}},
    {"ZeroNegativeAndOtherNamesNeverWin",
     {{kUpgrades,
       {TitledItem(1, L"Quillo Pro 0"), TitledItem(2, L"Quillo Pro -3"),
        TitledItem(3, L"Quillo Standard 14")}}},
     std::nullopt},
    {"CategoryNameIsCaseSensitive", {{L"versionupgrade", {TitledItem(1, L"Quillo Pro 12")}}},
     std::nullopt},
    {"OtherCategoriesAreNotSearched",
     {{L"Accessories", {TitledItem(1, L"Quillo Pro 99")}},
      {kUpgrades, {TitledItem(2, L"Quillo Pro 11")}},
      {L"VersionUpgrades", {TitledItem(3, L"Quillo Pro 98")}}},
     Place{1, 0}},
    {"EveryUpgradeCategoryIsSearched",
     {{kUpgrades, {TitledItem(1, L"Quillo Pro 12")}},
      {L"Skins", {}},
      {kUpgrades, {TitledItem(2, L"Quillo Pro 13")}}},
     Place{2, 0}},
    {"TieAcrossCategoriesKeepsTheFirst",
     {{kUpgrades, {TitledItem(1, L"Quillo Pro 13")}}, {kUpgrades, {TitledItem(2, L"Quillo Pro 13")}}},
     Place{0, 0}},
    {"TextAfterTheNumberIsIgnored",
     {{kUpgrades, {TitledItem(1, L"Quillo Pro 11"), TitledItem(2, L"Quillo Pro 12 Ultra")}}},
     Place{0, 1}},
    {"EmptyCategoryIsSkipped", {{kUpgrades, {}}, {kUpgrades, {TitledItem(1, L"Quillo Pro 3")}}},
     Place{1, 0}},
    {"EveryTitlePropertyOfAnItemCounts",
     {{kUpgrades,
       {WithProperties({{L"title", L"Quillo Standard 40"},
                        {L"name", L"Quillo Pro 90"},  // not a title: not read
                        {L"title", L"Quillo Pro 20"}}),
        TitledItem(2, L"Quillo Pro 15")}}},
     Place{0, 0}},
    {"TitleKeyIsCaseSensitive",
     {{kUpgrades, {WithProperties({{L"Title", L"Quillo Pro 50"}}), TitledItem(2, L"Quillo Pro 2")}}},
     Place{0, 1}},
    {"NoCategories", {}, std::nullopt},
};

// The generator turns the case name into the test name, so names must be unique in the table and
// made of letters and digits, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Cases, Selection, ::testing::ValuesIn(kSelectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Titles 20 and then 7 give 20, so a later, lower title does not replace the highest. A negative
// number and an item without properties both give 0, the value that can never win a selection.
TEST(ItemVersion, IsTheHighestTitleNumberNotTheLast) {
    Catalog catalog({{kUpgrades,
                      {WithProperties({{L"title", L"Quillo Pro 20"}, {L"title", L"Quillo Pro 7"}}),
                       WithProperties({{L"title", L"Quillo Pro -4"}}), WithProperties({})}}});
    EXPECT_EQ(20, ItemVersion(catalog.item(0, 0), kTitleKey));
    EXPECT_EQ(0, ItemVersion(catalog.item(0, 1), kTitleKey));
    EXPECT_EQ(0, ItemVersion(catalog.item(0, 2), kTitleKey));
}

// --- Catalogs that break the layout's promises --------------------------------------------

struct DamageCase {
    const char* name;
    // Runs on the finished catalog, just before the selection, and changes it in place. Each test
    // builds a new catalog, so no damage carries over to the next case.
    std::function<void(Catalog&)> damage;
    // True where the damage takes out only the first item or its category, so that the search must
    // go on to the second. False where the category list itself is lost and neither item can be
    // reached.
    bool secondWins;  // false: there is no offer at all
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// An item exposes its properties as pointer to const, so the cast is needed to damage a key or
// value in place. The item must still have its property array; entry 0 is the title that
// TitledItem puts first.
Vorn_Property& FirstProperty(Catalog& c) {
    return *const_cast<Vorn_Property*>(c.item(0, 0).properties);
}

// Every case damages the first of two upgrade items, [0] "Quillo Pro 9" and [1] "Quillo
// Pro 5", each in a category of its own: a null is an absent entry, a count of 0 an empty
// array, and whatever else is intact still counts.
const DamageCase kDamageCases[] = {
    {"NullCategoryArray", [](Catalog& c) { c.node().categories = nullptr; }, false},
    {"ZeroCategoryCount", [](Catalog& c) { c.node().categoryCount = 0; }, false},
    {"NullCategoryName", [](Catalog& c) { c.category(0).name = nullptr; }, true},
    {"NullItemArray", [](Catalog& c) { c.category(0).items = nullptr; }, true},
    {"ZeroItemCount", [](Catalog& c) { c.category(0).itemCount = 0; }, true},
    {"NullItemPointer", [](Catalog& c) { c.SetItemPointerNull(0, 0); }, true},
    {"NullPropertyArray", [](Catalog& c) { c.item(0, 0).properties = nullptr; }, true},
    {"ZeroPropertyCount", [](Catalog& c) { c.item(0, 0).propertyCount = 0; }, true},
    {"NullPropertyKey", [](Catalog& c) { FirstProperty(c).key = nullptr; }, true},
    {"NullTitleValue", [](Catalog& c) { FirstProperty(c).value = nullptr; }, true},
};

class DamagedCatalog : public ::testing::TestWithParam<DamageCase> {};

// Undamaged, version 9 in category 0 would beat version 5 in category 1. The second item can
// therefore win only if the damaged entry was passed over and the search carried on, rather than
// stopping at the first null.
TEST_P(DamagedCatalog, TakesANullAsAnAbsentEntry) {
    Catalog catalog({{kUpgrades, {TitledItem(1, L"Quillo Pro 9", L"$1", L"$2")}},
                     {kUpgrades, {TitledItem(2, L"Quillo Pro 5")}}});
    GetParam().damage(catalog);
    const Vorn_Item* expected = GetParam().secondWins ? &catalog.item(1, 0) : nullptr;
    EXPECT_EQ(expected, SelectOffer(catalog.root(), kTitleKey));
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedCatalog, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A null root is handled before anything is read from it, and gives the same null result as a
// catalog without an offer.
TEST(DamagedCatalog, NoRootIsNoOffer) { EXPECT_EQ(nullptr, SelectOffer(nullptr, kTitleKey)); }

// --- Properties by key ---------------------------------------------------------------------

TEST(PropertyValue, IsTheFirstMatchingValueInPlace) {
    // The finished array is [0] title, [1] edition Gold, [2] a null key, [3] edition Silver, [4]
    // Edition Capital. The null key stands before [4], so finding L"Edition" means walking past
    // it.
    ItemDescription description = TitledItem(1, L"Quillo Pro 12");
    description.properties.push_back({L"edition", L"Gold"});
    description.properties.push_back({nullptr, L"keyless"});
    description.properties.push_back({L"edition", L"Silver"});
    description.properties.push_back({L"Edition", L"Capital"});
    Catalog catalog({{kUpgrades, {description}}});
    const Vorn_Item& item = catalog.item(0, 0);
    const Vorn_Property* properties = item.properties;

    // These compare pointers, not text: the value must be the catalog's own string. L"edition"
    // stops at [1] and never yields Silver from [3].
    EXPECT_EQ(properties[1].value, PropertyValue(item, L"edition"));
    EXPECT_EQ(properties[0].value, PropertyValue(item, L"title"));
    EXPECT_EQ(properties[4].value, PropertyValue(item, L"Edition"));
    EXPECT_EQ(nullptr, PropertyValue(item, L"EDITION"));
    EXPECT_EQ(nullptr, PropertyValue(item, L"missing"));
    EXPECT_EQ(nullptr, PropertyValue(item, L""));
    // A null key asks for nothing, and so does not match the null key of entry [2].
    EXPECT_EQ(nullptr, PropertyValue(item, nullptr));
}

// Only the pointer is cleared and the count is left alone, so the look-up has to test the array
// itself before it trusts the count.
TEST(PropertyValue, NoPropertiesHaveNoValue) {
    Catalog catalog({{kUpgrades, {TitledItem(1, L"Quillo Pro 12")}}});
    catalog.item(0, 0).properties = nullptr;
    EXPECT_EQ(nullptr, PropertyValue(catalog.item(0, 0), L"title"));
}

// --- Discount ------------------------------------------------------------------------------

struct PriceCase {
    const char* name;
    std::wstring current;  // L"<null>" stands for a null pointer
    std::wstring original;
    // True only if both prices are present, neither is empty and their texts differ.
    bool discounted;
};

void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }

// The result points into the string passed in, so that string must outlive its use. Here it
// belongs to the test parameter, which lasts for the whole test.
const wchar_t* Text(const std::wstring& text) {
    return text == L"<null>" ? nullptr : text.c_str();
}

class Discount : public ::testing::TestWithParam<PriceCase> {};

// No number is parsed: L"49.99" and L"49.990" count as different although their values are equal.
// A missing or empty price on either side means no discount, whatever the other side holds.
TEST_P(Discount, MeansTwoPricesThatDifferAsText) {
    EXPECT_EQ(GetParam().discounted, PricesDiffer(Text(GetParam().current), Text(GetParam().original)));
}

// Code units that are no characters on their own, compared one for one.
const std::wstring kOddUnits = std::wstring(L"49.99 ") + wchar_t(0xD800) + wchar_t(0xFFFF) +
                               wchar_t(0x0001) + wchar_t(0xFEFF);
// Differs from kOddUnits only at index 6, just after "49.99 ": 0xDC00 instead of 0xD800, both lone
// surrogates. A comparison that first replaced invalid units with one common character would call
// the two equal.
const std::wstring kOtherOddUnits = std::wstring(L"49.99 ") + wchar_t(0xDC00) + wchar_t(0xFFFF) +
                                    wchar_t(0x0001) + wchar_t(0xFEFF);

// Has to stay below the two odd-unit strings: it copies them during start-up, and objects in one
// source file are initialized in the order they are defined.
const PriceCase kPriceCases[] = {
    {"Lower", L"$49.99", L"$79.99", true},
    {"Equal", L"$49.99", L"$49.99", false},
    {"SameValueOtherForm", L"49.99", L"49.990", true},
    {"OnlyLetterCaseDiffers", L"49.99 eur", L"49.99 EUR", true},
    {"EmptyCurrent", L"", L"$79.99", false},
    {"EmptyOriginal", L"$49.99", L"", false},
    {"NullCurrent", L"<null>", L"$79.99", false},
    {"NullOriginal", L"$49.99", L"<null>", false},
    {"BothNull", L"<null>", L"<null>", false},
    {"OddCodeUnitsThatDiffer", kOddUnits, kOtherOddUnits, true},
    {"EqualOddCodeUnits", kOddUnits, kOddUnits, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, Discount, ::testing::ValuesIn(kPriceCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
