// SPDX-License-Identifier: MIT
// Scenario files for the store simulator: each is read, or refused with one line that
// names the file, the place and the fault. A refused one must never be half-applied, so
// the reader is tested on its own here; what the simulator then serves is the scenario
// table's (tests/programs).
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "refused_file.h"
#include "scenario.h"
#include "temp_file.h"

namespace {

using vorn::simulator::LoadScenarioFile;
using vorn::simulator::Scenario;
using vorn::test::RefusedCase;
using vorn::test::TempFile;

// Carries one RefusedCase per test and no state, so a new refusal needs only a new row in
// kRefusedCases.
class RefusedScenario : public ::testing::TestWithParam<RefusedCase> {};

// Writes the case's text to a temporary file, since the reader takes a path, and expects a null
// scenario along with the message. Null is what tells a caller that nothing was read, so there is
// no partly filled Scenario to apply by mistake.
TEST_P(RefusedScenario, GetsOneLineNamingThePlace) {
    const TempFile file(GetParam().contents);
    std::string error;
    EXPECT_EQ(nullptr, LoadScenarioFile(file.path(), error));
    // The whole message is compared, down to the order of the known keys, so adding a key to the
    // reader means updating the rows that list them. thenTheParsersWords is not consulted here: a
    // message that ends in the parser's own words does not fit this table.
    EXPECT_EQ(file.name() + ": " + GetParam().error, error);
}

// Each row holds one fault, so the expected place can only be that fault's. Some rows sit on an
// edge: 4294967296 is 2^32, one more than 32 bits hold, and a null catalog still counts as given
// beside catalogFile. The NUL row passes its length because a string built from the bare literal
// would end at the NUL: 25 characters of valid JSON, the NUL as column 26, 7 of garbage and the
// literal's own terminator make 34.
const RefusedCase kRefusedCases[] = {
    {"MisspeltTopLevelKey", R"({"purchse": {}})",
     "purchse: unknown key, did you mean \"purchase\"? (known here: catalog, catalogFile, "
     "getItemsResult, getItemsDelayMs, purchase, install)"},
    {"UnknownTopLevelKey", R"({"comment": "mine"})",
     "comment: unknown key (known here: catalog, catalogFile, getItemsResult, getItemsDelayMs, "
     "purchase, install)"},
    {"MisspeltKeyOfTheInlineCatalog",
     R"({"catalog": {"categories": [{"name": "x", "items": [{"id": 1, "prise": "$1"}]}]}})",
     "catalog.categories[0].items[0].prise: unknown key, did you mean \"price\"? (known here: "
     "id, title, price, originalPrice, properties)"},
    // Whatever follows a NUL is never read as part of the scenario, nor what is before it as
    // the whole of it.
    {"PurchaseThenNulAndGarbage", std::string("{\"purchase\":{\"result\":0}}\0garbage", 34),
     "line 1, column 26: a NUL byte, which a JSON text never holds"},
    {"WaitForReleaseAsText", R"({"install": {"waitForRelease": "yes"}})",
     "install.waitForRelease: expected true or false, got string"},
    {"CatalogDelayAsText", R"({"getItemsDelayMs": "5"})",
     "getItemsDelayMs: expected an unsigned 32-bit integer, got string"},
    {"MisspeltPurchaseKey", R"({"purchase": {"delay": 5}})",
     "purchase.delay: unknown key, did you mean \"delayMs\"? (known here: result, delayMs, "
     "dialog, cancelResult)"},
    {"KeyInAnotherCase", R"({"install": {"StepDelayMS": 5}})",
     "install.StepDelayMS: unknown key, did you mean \"stepDelayMs\"? (known here: records, "
     "steps, total, stepDelayMs, thread, stopAfter, failFirst, returnDelayMs, waitForRelease, "
     "result)"},
    {"FailFirstWithoutStopAfter", R"({"install": {"failFirst": 1}})",
     "install.failFirst: needs stopAfter beside it"},
    {"ResultAsText", R"({"purchase": {"result": "2"}})",
     "purchase.result: expected a 32-bit result, got string"},
    {"ResultOutOfRange", R"({"getItemsResult": 4294967296})",
     "getItemsResult: expected a 32-bit result, got a number out of range"},
    {"UnknownDialog", R"({"purchase": {"dialog": "popup"}})",
     "purchase.dialog: expected \"modal\" or \"none\", got \"popup\""},
    {"NegativeDelay", R"({"purchase": {"delayMs": -1}})",
     "purchase.delayMs: expected an unsigned 32-bit integer, got number"},
    {"RecordNotAPair", R"({"install": {"records": [[1, 2], [3]]}})",
     "install.records[1]: expected a [done, total] pair or null"},
    {"RecordsAndSteps", R"({"install": {"records": [], "steps": 3, "total": 9}})",
     "install: give either records or steps and total, not both"},
    {"StepsWithoutTotal", R"({"install": {"steps": 3}})", "install.total: missing"},
    {"UnknownThread", R"({"install": {"thread": "mine"}})",
     "install.thread: expected \"caller\", \"library\" or \"library-after-return\", got \"mine\""},
    {"CatalogTwice", R"({"catalog": null, "catalogFile": "x.json"})",
     "catalog: give either catalog or catalogFile, not both"},
    {"CatalogPlaceIsPrefixed", R"({"catalog": {"categories": [{"name": "VersionUpgrade", "items": [{}]}]}})",
     "catalog.categories[0].items[0].id: missing"},
    {"DuplicateKey", R"({"install": {"result": 1, "result": 2}})", "install.result: duplicate key"},
    {"NotAnObject", "[]", "top level: expected an object, got array"},
};

// The case's name becomes the last part of the test's name, so names must be unique and made of
// letters and digits, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedScenario, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A catalog file that cannot be read is named, with where the scenario named it.
TEST(RefusedScenario, NamesTheCatalogFileItCouldNotRead) {
    // The scenario itself is valid JSON with a known key; only the file it points to is absent, so
    // the refusal comes from following the reference.
    const TempFile file(R"({"catalogFile": "no-such-catalog.json"})");
    std::string error;
    EXPECT_EQ(nullptr, LoadScenarioFile(file.path(), error));
    // Keeps the trailing backslash, so that the bare file name can be appended: C:\t\a.json gives
    // C:\t\. The expected message thus shows the relative name resolved against the scenario's
    // folder. The check below uses rfind from position 0, which matches only at the start and
    // leaves the system's wording open.
    const std::string folder = file.name().substr(0, file.name().find_last_of('\\') + 1);
    // The reason's wording is the system's.
    EXPECT_EQ(0u, error.rfind(file.name() + ": catalogFile: " + folder +
                                  "no-such-catalog.json: cannot be read (error 2: ", 0))
        << error;
}

// Loads a scenario that must be accepted. The temporary file is out of scope once this returns, so
// tests look only at what was loaded into memory.
std::unique_ptr<Scenario> Read(const std::string& contents) {
    const TempFile file(contents);
    std::string error;
    std::unique_ptr<Scenario> scenario = LoadScenarioFile(file.path(), error);
    // A fatal ASSERT cannot be used in a function that returns a value, so a refusal is recorded
    // here with its message and null is still returned. Callers must therefore assert on the
    // pointer before using it.
    EXPECT_NE(nullptr, scenario) << error;
    return scenario;
}

// An absent key must stay distinguishable from one set to zero, which is why most fields are
// optionals with no value. The purchase's result is a plain field instead and starts as VORN_OK.
TEST(Scenario, LeavesOutWhatItDoesNotSay) {
    const std::unique_ptr<Scenario> scenario = Read("{}");
    ASSERT_NE(nullptr, scenario);
    EXPECT_FALSE(scenario->setsCatalog);
    EXPECT_FALSE(scenario->getItemsResult.has_value());
    EXPECT_FALSE(scenario->getItemsDelayMs.has_value());
    EXPECT_EQ(VORN_OK, scenario->purchase.result);
    EXPECT_FALSE(scenario->purchase.modalDialog);
    EXPECT_FALSE(scenario->install.records.has_value());
    EXPECT_FALSE(scenario->install.stopAfter.has_value());
}

// Gives nearly every field a value of its own, so that two fields swapped in the reader would show
// up.
TEST(Scenario, ReadsEveryField) {
    const std::unique_ptr<Scenario> scenario = Read(R"({
        "catalog": {"categories": [{"name": "VersionUpgrade",
                                    "items": [{"id": 7, "title": "Quillo Pro 3"}]}]},
        "getItemsResult": -5, "getItemsDelayMs": 40,
        "purchase": {"result": 4294967295, "delayMs": 250, "dialog": "modal", "cancelResult": 3},
        "install": {"records": [[1, 4], null, [9, 0]], "stepDelayMs": 20,
                    "thread": "library-after-return", "stopAfter": 2, "failFirst": 3,
                    "returnDelayMs": 15, "waitForRelease": true, "result": -12}})");
    ASSERT_NE(nullptr, scenario);
    ASSERT_NE(nullptr, scenario->catalog);
    EXPECT_EQ(7u, scenario->catalog->root()->categories[0].items[0]->id);
    EXPECT_EQ(-5, scenario->getItemsResult.value());
    EXPECT_EQ(40u, scenario->getItemsDelayMs.value());
    // 4294967295 is 0xFFFFFFFF, which read as a signed 32-bit number is -1. Results may be written
    // either way, as the -5 and -12 here show.
    EXPECT_EQ(-1, scenario->purchase.result) << "an unsigned result is its 32-bit pattern";
    EXPECT_EQ(250u, scenario->purchase.delayMs);
    EXPECT_TRUE(scenario->purchase.modalDialog);
    EXPECT_EQ(3, scenario->purchase.cancelResult);
    const auto& records = scenario->install.records.value();
    // The null keeps its place in the list as an empty optional, so the count is 3 and not 2.
    ASSERT_EQ(3u, records.size());
    EXPECT_EQ(1u, records[0]->done);
    EXPECT_EQ(4u, records[0]->total);
    EXPECT_FALSE(records[1].has_value());
    // A total of 0 with 9 done is accepted as written: the reader does not judge whether a record
    // makes sense.
    EXPECT_EQ(0u, records[2]->total);
    EXPECT_EQ(20u, scenario->install.stepDelayMs.value());
    EXPECT_EQ(VORN_SIMULATOR_AFTER_RETURN, scenario->install.thread.value());
    EXPECT_EQ(2u, scenario->install.stopAfter.value());
    EXPECT_EQ(3u, scenario->install.failFirst.value());
    EXPECT_EQ(15u, scenario->install.returnDelayMs.value());
    EXPECT_TRUE(scenario->install.waitForRelease.value());
    EXPECT_EQ(-12, scenario->install.result.value());
}

// The catalog pointer is null both here and when the key is absent; setsCatalog alone tells the
// two apart.
TEST(Scenario, NoCatalogIsACatalogSetToNone) {
    const std::unique_ptr<Scenario> scenario = Read(R"({"catalog": null})");
    ASSERT_NE(nullptr, scenario);
    EXPECT_TRUE(scenario->setsCatalog);
    EXPECT_EQ(nullptr, scenario->catalog);
}

TEST(Scenario, StepsRiseEvenlyToTheTotal) {
    const std::unique_ptr<Scenario> scenario = Read(R"({"install": {"steps": 3, "total": 10}})");
    ASSERT_NE(nullptr, scenario);
    const auto& records = scenario->install.records.value();
    ASSERT_EQ(3u, records.size());
    // Each step is its share of the total rounded down: 10*1/3 is 3, 10*2/3 is 6 and 10*3/3 is 10.
    // Adding a rounded step of 3 each time would end at 9, short of the total.
    EXPECT_EQ(3u, records[0]->done);
    EXPECT_EQ(6u, records[1]->done);
    EXPECT_EQ(10u, records[2]->done) << "the last step is the whole";
}

TEST(Scenario, ACatalogFileIsFoundBesideTheScenario) {
    // Stays in scope to the end of the test, so the catalog is still on disk when Read loads the
    // scenario that names it.
    const TempFile catalog(R"({"categories": [{"name": "VersionUpgrade", "items": [{"id": 42}]}]})");
    // Only the part after the last backslash is used: it makes the reference relative, and it
    // keeps backslashes, which JSON would take as escapes, out of the text. The test relies on
    // both temporary files being made in the same folder.
    const std::string name = catalog.name().substr(catalog.name().find_last_of('\\') + 1);
    const std::unique_ptr<Scenario> scenario = Read(R"({"catalogFile": ")" + name + R"("})");
    ASSERT_NE(nullptr, scenario);
    ASSERT_NE(nullptr, scenario->catalog);
    // The id 42 occurs only in the catalog file, so finding it proves that this file was read.
    EXPECT_EQ(42u, scenario->catalog->root()->categories[0].items[0]->id);
}

}  // namespace
