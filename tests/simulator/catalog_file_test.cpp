// SPDX-License-Identifier: MIT
// Catalog files for the simulator, as a user may write them or an attacker may craft them:
// each is loaded or refused with one line that names the file, the place and the fault.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "catalog_file.h"
#include "hang_guard.h"
#include "json_reader.h"
#include "refused_file.h"
#include "temp_file.h"

namespace {

using vorn::simulator::Catalog;
using vorn::simulator::LoadCatalogFile;
using vorn::test::RefusedCase;
using vorn::test::TempFile;

std::string OneItem(const std::string& members) {
    return R"({"categories": [{"name": "VersionUpgrade", "items": [{"id": 1, )" + members + "}]}]}";
}

class RefusedFile : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFile, GetsOneLineNamingThePlace) {
    const TempFile file(GetParam().contents);
    std::string error;
    EXPECT_EQ(nullptr, LoadCatalogFile(file.path(), error));
    const std::string ours = file.name() + ": " + GetParam().error;
    if (GetParam().thenTheParsersWords) {
        EXPECT_EQ(ours + " (", error.substr(0, ours.size() + 2));
        EXPECT_EQ(')', error.back()) << error;
    } else {
        EXPECT_EQ(ours, error);
    }
    EXPECT_EQ(std::string::npos, error.find('\n'));
    EXPECT_EQ(std::string::npos, error.find("[json.exception"));
}

const RefusedCase kRefusedCases[] = {
    {"NulInACategoryName",
     R"({"categories": [{"name": "VersionUpgrade\u0000Skins", "items": []}]})",
     "categories[0].name: contains a NUL character (\\u0000), which catalog texts cannot hold"},
    {"NulInAPropertyKey", OneItem(R"("properties": {"title\u0000x": "Quillo Pro 99"})"),
     "categories[0].items[0].properties.title\\u0000x (the key): contains a NUL character "
     "(\\u0000), which catalog texts cannot hold"},
    {"NulInATitle", OneItem(R"("title": "Quillo Pro 1\u00002")"),
     "categories[0].items[0].title: contains a NUL character (\\u0000), which catalog texts "
     "cannot hold"},
    {"NulInAPrice", OneItem(R"("price": "$1\u0000")"),
     "categories[0].items[0].price: contains a NUL character (\\u0000), which catalog texts "
     "cannot hold"},
    {"DuplicatePropertyKey", OneItem(R"("properties": {"edition": "Gold", "edition": "Tin"})"),
     "categories[0].items[0].properties.edition: duplicate key"},
    {"DuplicateTopLevelKey", R"({"categories": [], "categories": []})",
     "categories: duplicate key"},
    {"ControlCharactersInAKey", OneItem("\"properties\": {\"a\\nb\\u001b\": 5}"),
     "categories[0].items[0].properties.a\\nb\\u001b: expected a string, got number"},
    {"RawNewlineInAString", "{\"categories\": [{\"name\": \"a\nb\"}]}",
     "line 1, column 28: not valid JSON", true},  // the newline itself
    {"IdAbove32Bits", R"({"categories": [{"name": "x", "items": [{"id": 4294967296}]}]})",
     "categories[0].items[0].id: expected an unsigned 32-bit integer, got 4294967296"},
    {"NegativeId", R"({"categories": [{"name": "x", "items": [{"id": -1}]}]})",
     "categories[0].items[0].id: expected an unsigned 32-bit integer, got number"},
    {"NotAnObject", "[1, 2]", "top level: expected an object, got array"},
    {"DuplicateKeyInProperties", OneItem(R"("properties": {"a": "1", "b": "2", "a": "3"})"),
     "categories[0].items[0].properties.a: duplicate key"},
    // Every key of the catalog, a category and an item is the format's: a slip is named
    // with the key it is nearest to, another word with the known keys alone.
    {"MisspeltCatalogKey", R"({"categorys": []})",
     "categorys: unknown key, did you mean \"categories\"? (known here: categories)"},
    {"MisspeltCategoryKey", R"({"categories": [{"name": "x", "itmes": []}]})",
     "categories[0].itmes: unknown key, did you mean \"items\"? (known here: name, items)"},
    {"MisspeltItemKey", OneItem(R"("propertes": {"edition": "Gold"})"),
     "categories[0].items[0].propertes: unknown key, did you mean \"properties\"? (known here: "
     "id, title, price, originalPrice, properties)"},
    {"UnknownItemKey", OneItem(R"("comment": "new")"),
     "categories[0].items[0].comment: unknown key (known here: id, title, price, originalPrice, "
     "properties)"},
    {"UnknownKeyBeforeTheCategories", R"({"version": 2, "categories": []})",
     "version: unknown key (known here: categories)"},
    {"UnknownKeyWithControlCharacters", R"({"categories": [{"name": "x", "items": [], "a\tb": 1}]})",
     "categories[0].a\\tb: unknown key (known here: name, items)"},
    {"CategoryWithoutItems", R"({"categories": [{"name": "x"}, {"name": "y", "items": []}]})",
     "categories[0].items: missing"},
    {"ItemNotAnObject", R"({"categories": [{"name": "x", "items": [{"id": 1}, [2]]}]})",
     "categories[0].items[1]: expected an object, got array"},
    // The catalog is read as it is parsed; a fault in it gives way to a syntax error after it.
    {"SyntaxErrorAfterABadItem", R"({"categories": [{"name": "x", "items": [{"id": -1}]}] x)",
     "line 1, column 55: not valid JSON", true},
    {"Empty", "", "line 1, column 1: not valid JSON", true},
    {"TrailingComma", "{\"categories\": [\n  1,\n  ]}", "line 3, column 3: not valid JSON", true},
    // A tree that deep would cost a reader of it its stack; the parser itself stops first.
    {"NestedTooDeep", std::string(100000, '[') + std::string(100000, ']'),
     "nested deeper than 64 levels"},
    {"ObjectsNestedTooDeep", [] {
         std::string text;
         for (int i = 0; i < 100000; ++i) {
             text += "{\"a\":";
         }
         return text + "0" + std::string(100000, '}');
     }(),
     "nested deeper than 64 levels"},
    // The parser would stop at a NUL and take what is before it for the whole file.
    {"NulAfterTheDocument", std::string("{\"categories\": []}\0garbage", 26),
     "line 1, column 19: a NUL byte, which a JSON text never holds"},
    {"TextAfterTheDocument", "{\"categories\": []} {}", "line 1, column 20: not valid JSON", true},
    {"Utf16LittleEndian", std::string("\xFF\xFE{\0}\0", 6),
     "not UTF-8: the file is UTF-16 (little-endian) text (it starts with that byte-order mark); "
     "save it as UTF-8"},
    {"Utf16BigEndian", std::string("\xFE\xFF\0{\0}", 6),
     "not UTF-8: the file is UTF-16 (big-endian) text (it starts with that byte-order mark); "
     "save it as UTF-8"},
    {"Utf32LittleEndian", std::string("\xFF\xFE\0\0{\0\0\0", 8),
     "not UTF-8: the file is UTF-32 (little-endian) text (it starts with that byte-order mark); "
     "save it as UTF-8"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RefusedFile, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What the parser quotes of a file goes into the trace and the debugger's output: bytes
// that are not UTF-8 are written as \xNN, so that the line stays valid UTF-8.
TEST(CatalogFile, TheMessageForBadBytesIsValidUtf8) {
    const TempFile file("{\"categories\": \xFF\xC3\x28 }");
    std::string error;
    EXPECT_EQ(nullptr, LoadCatalogFile(file.path(), error));
    EXPECT_NE(0, MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, error.data(),
                                     static_cast<int>(error.size()), nullptr, 0))
        << error;
    EXPECT_NE(std::string::npos, error.find("\\xFF")) << error;
}

// Builds a chain of arrays 200,000 deep and frees it, on a thread with a small stack.
DWORD WINAPI BuildAndFreeADeepTree(void* done) {
    auto* root = new vorn::simulator::Json(vorn::simulator::Json::array());
    vorn::simulator::Json* node = root;
    for (int depth = 0; depth < 200000; ++depth) {
        node->push_back(vorn::simulator::Json::array());
        node = &node->back();
    }
    delete root;
    *static_cast<bool*>(done) = true;
    return 0;
}

// Freeing a tree recurses into no value, however deep (nlohmann's values free their
// children from a list of their own): a reader's own trees are safe too.
TEST(Json, ADeepTreeIsFreedWithoutRecursion) {
    bool done = false;
    const vorn::win32::UniqueHandle thread(CreateThread(nullptr, 64 * 1024, BuildAndFreeADeepTree,
                                                        &done, STACK_SIZE_PARAM_IS_A_RESERVATION,
                                                        nullptr));
    ASSERT_TRUE(thread);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread.get(), vorn::test::kHangGuardMs));
    EXPECT_TRUE(done) << "the thread did not finish";
}

TEST(CatalogFile, ManyPropertiesLoadInFileOrder) {
    constexpr int kProperties = 100000;
    std::string properties;
    for (int p = kProperties; p > 0; --p) {  // in an order no sorted map would keep
        properties += (p == kProperties ? "" : ", ") + ("\"k" + std::to_string(p) + "\": \"v\"");
    }
    const TempFile file(OneItem(R"("title": "Quillo Pro 12", "properties": {)" + properties + "}"));
    std::string error;
    const std::unique_ptr<Catalog> catalog = LoadCatalogFile(file.path(), error);
    ASSERT_NE(nullptr, catalog) << error;
    const Vorn_Item& item = *catalog->root()->categories[0].items[0];
    ASSERT_EQ(kProperties + 1u, item.propertyCount);
    EXPECT_STREQ(L"title", item.properties[0].key);
    EXPECT_STREQ(L"k100000", item.properties[1].key);
    EXPECT_STREQ(L"k1", item.properties[kProperties].key);
}

// An item's title comes first among its properties wherever it stands in the file, and
// the keys of the format come in any order.
TEST(CatalogFile, TheTitleComesFirstWhereverItStands) {
    const TempFile file(R"({"categories": [
        {"items": [{"properties": {"edition": "Gold"}, "title": "Quillo Pro 12",
                    "id": 1200, "price": "$49.99"}],
         "name": "VersionUpgrade"},
        {"name": "Skins", "items": []}]})");
    std::string error;
    const std::unique_ptr<Catalog> catalog = LoadCatalogFile(file.path(), error);
    ASSERT_NE(nullptr, catalog) << error;
    ASSERT_EQ(2u, catalog->root()->categoryCount);
    const Vorn_Category& upgrades = catalog->root()->categories[0];
    EXPECT_STREQ(L"VersionUpgrade", upgrades.name);
    EXPECT_STREQ(L"Skins", catalog->root()->categories[1].name);
    EXPECT_EQ(0u, catalog->root()->categories[1].itemCount);
    ASSERT_EQ(1u, upgrades.itemCount);
    const Vorn_Item& item = *upgrades.items[0];
    EXPECT_EQ(1200u, item.id);
    EXPECT_STREQ(L"$49.99", item.currentPrice);
    EXPECT_EQ(nullptr, item.originalPrice);
    ASSERT_EQ(2u, item.propertyCount);
    EXPECT_STREQ(L"title", item.properties[0].key);
    EXPECT_STREQ(L"Quillo Pro 12", item.properties[0].value);
    EXPECT_STREQ(L"edition", item.properties[1].key);
    EXPECT_STREQ(L"Gold", item.properties[1].value);
}

// Texts outside ASCII, and texts longer than a block of the catalog's text store.
TEST(CatalogFile, TextsOfEveryLengthAndScriptArriveWhole) {
    const std::string longTitle(70000, 'q');
    const TempFile file(OneItem(R"("title": "Quill\u00f6 Pr\u00f3 \ud83c\udfb5", "price": ")" +
                                longTitle + R"(", "originalPrice": "")"));
    std::string error;
    const std::unique_ptr<Catalog> catalog = LoadCatalogFile(file.path(), error);
    ASSERT_NE(nullptr, catalog) << error;
    const Vorn_Item& item = *catalog->root()->categories[0].items[0];
    EXPECT_STREQ(L"Quill\u00f6 Pr\u00f3 \U0001F3B5", item.properties[0].value);
    EXPECT_EQ(std::wstring(longTitle.begin(), longTitle.end()), item.currentPrice);
    EXPECT_STREQ(L"", item.originalPrice);
}

TEST(CatalogFile, ATooLargeFileIsRefusedBeforeItIsRead) {
    const TempFile file("");
    {
        vorn::win32::UniqueHandle handle(CreateFileW(file.path().c_str(), GENERIC_WRITE, 0,
                                                     nullptr, OPEN_EXISTING, 0, nullptr));
        LARGE_INTEGER size;
        size.QuadPart = vorn::simulator::kMaxCatalogFileMiB * 1024ll * 1024ll + 1;
        ASSERT_TRUE(SetFilePointerEx(handle.get(), size, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetEndOfFile(handle.get()));
    }
    std::string error;
    EXPECT_EQ(nullptr, LoadCatalogFile(file.path(), error));
    EXPECT_EQ(file.name() + ": too large (67108865 bytes; catalog files are limited to 64 MiB)",
              error);
}

// Two catalogs of the same length and layout, told apart by every text and number in them,
// large enough that a write of one takes a while.
std::string Version(char which) {
    const std::string mark(8, which);
    const std::string id(9, which == 'a' ? '1' : '2');
    std::string items;
    for (int i = 0; i < 4000; ++i) {
        items += std::string(i == 0 ? "" : ", ") + R"({"id": )" + id + R"(, "title": ")" + mark +
                 R"(", "price": ")" + mark + R"("})";
    }
    return R"({"categories": [{"name": ")" + mark + R"(", "items": [)" + items + "]}]}";
}

// What a load of a file that holds one of the two gave: 'a' or 'b' for a catalog that is
// that version throughout, 'r' for a refusal, '?' for a catalog that is neither.
char WhichVersion(const std::wstring& path, std::string& refusals) {
    std::string error;
    const std::unique_ptr<Catalog> catalog = LoadCatalogFile(path, error);
    if (catalog == nullptr) {
        refusals += error + "\n";
        return 'r';
    }
    const Vorn_Category& category = catalog->root()->categories[0];
    for (const char which : {'a', 'b'}) {
        const std::wstring mark(8, which);
        bool whole = category.name == mark && category.itemCount == 4000;
        for (uint32_t i = 0; whole && i < category.itemCount; ++i) {
            const Vorn_Item& item = *category.items[i];
            whole = item.properties[0].value == mark && item.currentPrice == mark &&
                    item.id == (which == 'a' ? 111111111u : 222222222u);
        }
        if (whole) {
            return which;
        }
    }
    return '?';
}

// A writer rewrites the file without end while it is loaded, as a test harness does with
// a stream: truncated, then written in pieces of 4 KiB. Each load takes the one version or
// the other whole, or is refused for what was there: a file that changed while it was read,
// or one caught between two pieces of its writer, which is not JSON yet. Never a mix of the
// two versions, and never a reason that is none ("error 0").
TEST(CatalogFile, AFileRewrittenWhileItIsReadIsTakenWholeOrRefusedForWhatItWas) {
    const TempFile file(Version('a'));
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        const std::string versions[] = {Version('a'), Version('b')};
        for (size_t n = 0; !stop.load(); ++n) {
            const vorn::win32::UniqueHandle handle(CreateFileW(
                file.path().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                CREATE_ALWAYS, 0, nullptr));
            const std::string& text = versions[n % 2];
            for (size_t at = 0; at < text.size(); at += 4096) {
                DWORD written = 0;
                WriteFile(handle.get(), text.data() + at,
                          static_cast<DWORD>(std::min<size_t>(4096, text.size() - at)), &written, nullptr);
            }
        }
    });
    std::string seen;
    std::string refusals;
    for (int load = 0; load < 300; ++load) {
        seen += WhichVersion(file.path(), refusals);
    }
    stop = true;
    writer.join();
    EXPECT_EQ(std::string::npos, seen.find('?')) << seen;
    std::istringstream lines(refusals);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(line.find(": changed while it was read, in each of ") != std::string::npos ||
                    line.find(": not valid JSON (") != std::string::npos)
            << line;
    }
}

TEST(CatalogFile, AMissingFileCannotBeRead) {
    std::string error;
    EXPECT_EQ(nullptr, LoadCatalogFile(L"C:\\no\\such\\catalog.json", error));
    // The reason's wording is the system's: the folder is missing (3) before the file (2).
    EXPECT_EQ(0u, error.rfind("C:\\no\\such\\catalog.json: cannot be read (error 3: ", 0)) << error;
}

}  // namespace
