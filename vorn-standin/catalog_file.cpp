#include "catalog_file.h"

#include <windows.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "utf8.h"

namespace vorn::standin {
namespace {

using Json = nlohmann::ordered_json;

// A complaint about one place in the file.
struct BadField : std::runtime_error {
    BadField(const std::string& place, const std::string& what)
        : std::runtime_error(place + ": " + what) {}
};

using vorn::common::Utf8;
using vorn::common::Wide;

bool ReadFile(const std::wstring& path, std::string& contents) {
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr) {
        return false;
    }
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
        contents.append(buffer, read);
    }
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

// Builds the descriptions of a parsed file; the texts they point to go into `texts`.
class SpecReader {
public:
    explicit SpecReader(std::deque<std::wstring>& texts) : texts_(texts) {}

    std::vector<CategorySpec> Categories(const Json& root) {
        const Json& categories = Member(root, "categories", "", Json::value_t::array, "an array");
        std::vector<CategorySpec> sources;
        for (size_t c = 0; c < categories.size(); ++c) {
            sources.push_back(Category(categories[c], "categories[" + std::to_string(c) + "]"));
        }
        return sources;
    }

private:
    CategorySpec Category(const Json& json, const std::string& place) {
        Expect(json, place, Json::value_t::object, "an object");
        CategorySpec source;
        source.name = Text(Member(json, "name", place, Json::value_t::string, "a string"));
        const Json& items = Member(json, "items", place, Json::value_t::array, "an array");
        for (size_t i = 0; i < items.size(); ++i) {
            source.items.push_back(Item(items[i], place + ".items[" + std::to_string(i) + "]"));
        }
        return source;
    }

    ItemSpec Item(const Json& json, const std::string& place) {
        Expect(json, place, Json::value_t::object, "an object");
        ItemSpec source;
        const Json& id = Member(json, "id", place, Json::value_t::number_unsigned,
                                "an unsigned 32-bit integer");
        if (id.get<uint64_t>() > UINT32_MAX) {
            throw BadField(place + ".id", "expected an unsigned 32-bit integer, got " + id.dump());
        }
        source.id = id.get<uint32_t>();
        source.currentPrice = OptionalText(json, "price", place);
        source.originalPrice = OptionalText(json, "originalPrice", place);
        if (const wchar_t* title = OptionalText(json, "title", place)) {
            source.properties.push_back({L"title", title});
        }
        if (json.contains("properties")) {
            const std::string where = place + ".properties";
            const Json& properties = json["properties"];
            Expect(properties, where, Json::value_t::object, "an object of strings");
            for (const auto& [key, value] : properties.items()) {
                Expect(value, where + "." + key, Json::value_t::string, "a string");
                source.properties.push_back({Text(key), Text(value)});
            }
        }
        return source;
    }

    static void Expect(const Json& json, const std::string& place, Json::value_t type,
                       const char* what) {
        const bool unsignedWanted = type == Json::value_t::number_unsigned;
        if (json.type() != type && !(unsignedWanted && json.is_number_integer() && json >= 0)) {
            throw BadField(place.empty() ? "top level" : place,
                           std::string("expected ") + what + ", got " + json.type_name());
        }
    }

    static const Json& Member(const Json& json, const char* key, const std::string& place,
                              Json::value_t type, const char* what) {
        Expect(json, place, Json::value_t::object, "an object");
        const std::string where = place.empty() ? key : place + "." + key;
        if (!json.contains(key)) {
            throw BadField(where, "missing");
        }
        Expect(json[key], where, type, what);
        return json[key];
    }

    const wchar_t* OptionalText(const Json& json, const char* key, const std::string& place) {
        if (!json.contains(key)) {
            return nullptr;
        }
        return Text(Member(json, key, place, Json::value_t::string, "a string"));
    }

    const wchar_t* Text(const Json& json) { return Text(json.get<std::string>()); }
    const wchar_t* Text(const std::string& text) { return texts_.emplace_back(Wide(text)).c_str(); }

    std::deque<std::wstring>& texts_;
};

// nlohmann's messages start with a tag such as "[json.exception.parse_error.101] ".
std::string WithoutTag(const char* message) {
    std::string text = message;
    const size_t end = text.find("] ");
    return text[0] == '[' && end != std::string::npos ? text.substr(end + 2) : text;
}

}  // namespace

std::unique_ptr<Catalog> LoadCatalogFile(const std::wstring& path, std::string& error) {
    const std::string name = Utf8(path);
    std::string contents;
    if (!ReadFile(path, contents)) {
        error = name + ": cannot be read";
        return nullptr;
    }
    try {
        const Json root = Json::parse(contents);
        std::deque<std::wstring> texts;
        const std::vector<CategorySpec> sources = SpecReader(texts).Categories(root);
        return std::make_unique<Catalog>(sources, std::move(texts));
    } catch (const Json::parse_error& e) {
        error = name + ": " + WithoutTag(e.what());
    } catch (const std::exception& e) {
        error = name + ": " + e.what();
    }
    return nullptr;
}

}  // namespace vorn::standin
