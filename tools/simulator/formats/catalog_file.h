// Catalogs read from JSON files, for demos against the simulator:
//
//   { "categories": [
//       { "name": "VersionUpgrade",
//         "items": [ { "id": 1200, "title": "Quillo Pro 12",
//                      "price": "$49.99", "originalPrice": "$79.99",
//                      "properties": { "edition": "Gold" } } ] } ] }
//
// "categories", each category's "name" and "items", and each item's "id" (an unsigned
// 32-bit integer) are required; "title", "price", "originalPrice" (strings) and
// "properties" (an object of strings, kept in file order after the title) are optional.
// A key that occurs twice in one object, a text that holds a NUL character (\u0000) and a
// file larger than kMaxCatalogFileMiB are refused.
#pragma once

#include <memory>
#include <string>

#include "catalog_builder.h"
#include "json_document.h"

namespace vorn::simulator {

constexpr unsigned kMaxCatalogFileMiB = 64;

// The catalog in `path`, or null with `error` set to one line: the file, the place in it
// and what is wrong there.
std::unique_ptr<Catalog> LoadCatalogFile(const std::wstring& path, std::string& error);

// Reads a catalog object as the parser meets it, for LoadCatalogFile and for the catalogs
// that scenario files hold, without a tree of the whole catalog: a JsonValueReader for
// ParseJson's diversion. Its problems start with the place in the file.
class CatalogReader : public JsonValueReader {
public:
    // `place` is where the catalog stands in its file: "" at its top.
    explicit CatalogReader(std::string place);

    // The catalog, once its value has been read whole; null before, and after the first call.
    std::unique_ptr<Catalog> Take();

    bool Open(JsonType type) override;
    bool Close() override;
    bool Key(const std::string& key) override;
    bool Scalar(const JsonScalar& value) override;

private:
    // What an open value is to the catalog; kOther is anything the format does not know,
    // read only for its keys.
    enum class Role { kCatalog, kCategories, kCategory, kItems, kItem, kProperties, kOther };
    struct Frame {
        Role role = Role::kOther;
        JsonType type = JsonType::kNull;
        JsonKeySet keys;
        std::string key;   // of the member being read, in an object
        size_t index = 0;  // of the element being read, in an array
    };
    struct Expected;

    Expected Expects() const;
    bool Classify(JsonType type, Role& role);
    void Next();
    std::string PlaceAt(size_t depth) const;
    bool Text(const std::string& utf8, const wchar_t*& text, const char* which = "");
    bool Fail(const std::string& place, const std::string& what);

    const std::string base_;
    std::vector<Frame> frames_;  // kept for their capacity: depth_ of them are open
    size_t depth_ = 0;
    CatalogTexts texts_;
    std::vector<CategoryDescription> categories_;
    CategoryDescription category_;
    ItemDescription item_;
    std::vector<Vorn_Property> extra_;  // the open item's properties, after its title
    const wchar_t* title_ = nullptr;
    bool hasCategories_ = false;
    bool hasName_ = false;
    bool hasItems_ = false;
    bool hasId_ = false;
    std::unique_ptr<Catalog> catalog_;
};

}  // namespace vorn::simulator
