#include "catalog_file.h"

#include "json_document.h"
#include "json_fields.h"
#include "utf8.h"

namespace vorn::simulator {
namespace {

using vorn::common::Wide;

// Builds the descriptions of a parsed file; the texts they point to go into `texts`.
class DescriptionReader {
public:
    explicit DescriptionReader(std::deque<std::wstring>& texts) : texts_(texts) {}

    // The categories of the catalog object `root`, which stands at `place` in its file.
    std::vector<CategoryDescription> Categories(const JsonNode& root, const std::string& place) {
        const JsonNode& categories = Member(root, "categories", place, JsonType::kArray, "an array");
        std::vector<CategoryDescription> sources;
        for (size_t c = 0; c < categories.items.size(); ++c) {
            sources.push_back(Category(categories.items[c],
                                       PlaceOf(place, "categories[" + std::to_string(c) + "]")));
        }
        return sources;
    }

private:
    CategoryDescription Category(const JsonNode& json, const std::string& place) {
        Expect(json, place, JsonType::kObject, "an object");
        CategoryDescription source;
        source.name = Text(Member(json, "name", place, JsonType::kString, "a string"), place + ".name");
        const JsonNode& items = Member(json, "items", place, JsonType::kArray, "an array");
        for (size_t i = 0; i < items.items.size(); ++i) {
            source.items.push_back(Item(items.items[i], place + ".items[" + std::to_string(i) + "]"));
        }
        return source;
    }

    ItemDescription Item(const JsonNode& json, const std::string& place) {
        Expect(json, place, JsonType::kObject, "an object");
        ItemDescription source;
        const JsonNode& id = Member(json, "id", place, JsonType::kUnsigned,
                                    "an unsigned 32-bit integer");
        if (id.number > UINT32_MAX) {
            throw BadField(place + ".id",
                           "expected an unsigned 32-bit integer, got " + std::to_string(id.number));
        }
        source.id = static_cast<uint32_t>(id.number);
        source.currentPrice = OptionalText(json, "price", place);
        source.originalPrice = OptionalText(json, "originalPrice", place);
        if (const wchar_t* title = OptionalText(json, "title", place)) {
            source.properties.push_back({L"title", title});
        }
        if (const JsonNode* properties = json.Find("properties")) {
            const std::string where = place + ".properties";
            Expect(*properties, where, JsonType::kObject, "an object of strings");
            for (const auto& [key, value] : properties->members) {
                const std::string at = where + "." + EscapeControls(key);
                Expect(value, at, JsonType::kString, "a string");
                source.properties.push_back({Text(key, at + " (the key)"), Text(value, at)});
            }
        }
        return source;
    }

    const wchar_t* OptionalText(const JsonNode& json, const char* key, const std::string& place) {
        if (json.Find(key) == nullptr) {
            return nullptr;
        }
        return Text(Member(json, key, place, JsonType::kString, "a string"), place + "." + key);
    }

    const wchar_t* Text(const JsonNode& json, const std::string& place) {
        return Text(json.text, place);
    }

    // A catalog text ends at its first NUL, so one inside would cut the text short and
    // change what it says (a category "VersionUpgrade\u0000Skins" would become an upgrade
    // category): such a text is refused.
    const wchar_t* Text(const std::string& text, const std::string& place) {
        if (text.find('\0') != std::string::npos) {
            throw BadField(place, "contains a NUL character (\\u0000), which catalog texts cannot hold");
        }
        return texts_.emplace_back(Wide(text)).c_str();
    }

    std::deque<std::wstring>& texts_;
};

}  // namespace

std::unique_ptr<Catalog> CatalogFromJson(const JsonNode& node, const std::string& place) {
    std::deque<std::wstring> texts;
    const std::vector<CategoryDescription> sources = DescriptionReader(texts).Categories(node, place);
    return std::make_unique<Catalog>(sources, std::move(texts));
}

std::unique_ptr<Catalog> LoadCatalogFile(const std::wstring& path, std::string& error) {
    return LoadJsonFile(path, "catalog files", kMaxCatalogFileMiB, error,
                        [](const JsonNode& root) { return CatalogFromJson(root, ""); });
}

}  // namespace vorn::simulator
