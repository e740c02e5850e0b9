#include "catalog_file.h"

#include <windows.h>

#include <cstdio>
#include <new>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <unordered_set>

#include "json_document.h"
#include "utf8.h"
#include "win32_owners.h"

namespace vorn::standin {
namespace {

using vorn::common::Wide;

// A complaint about one place in the file.
struct BadField : std::runtime_error {
    BadField(const std::string& place, const std::string& what)
        : std::runtime_error(place + ": " + what) {}
};

constexpr uint64_t kMaxFileBytes = kMaxCatalogFileMiB * 1024ull * 1024ull;

// Reads the whole file into `contents`; returns the empty text when it could, else what
// went wrong.
std::string ReadWholeFile(const std::wstring& path, std::string& contents) {
    win32::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size;
    if (!file || !GetFileSizeEx(file.get(), &size)) {
        return "cannot be read";
    }
    if (static_cast<uint64_t>(size.QuadPart) > kMaxFileBytes) {
        return "too large (" + std::to_string(size.QuadPart) + " bytes; catalog files are limited to " +
               std::to_string(kMaxCatalogFileMiB) + " MiB)";
    }
    contents.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!contents.empty() &&
        (!::ReadFile(file.get(), contents.data(), static_cast<DWORD>(contents.size()), &read,
                     nullptr) ||
         read != contents.size())) {
        return "cannot be read";
    }
    return {};
}

// Builds the descriptions of a parsed file; the texts they point to go into `texts`.
class DescriptionReader {
public:
    explicit DescriptionReader(std::deque<std::wstring>& texts) : texts_(texts) {}

    std::vector<CategoryDescription> Categories(const JsonNode& root) {
        const JsonNode& categories = Member(root, "categories", "", JsonType::kArray, "an array");
        std::vector<CategoryDescription> sources;
        for (size_t c = 0; c < categories.items.size(); ++c) {
            sources.push_back(Category(categories.items[c], "categories[" + std::to_string(c) + "]"));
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

    static void Expect(const JsonNode& json, const std::string& place, JsonType type,
                       const char* what) {
        if (json.type != type) {
            throw BadField(place.empty() ? "top level" : place,
                           std::string("expected ") + what + ", got " + TypeName(json.type));
        }
    }

    static const JsonNode& Member(const JsonNode& json, const char* key, const std::string& place,
                                  JsonType type, const char* what) {
        Expect(json, place, JsonType::kObject, "an object");
        const std::string where = place.empty() ? key : place + "." + key;
        const JsonNode* member = json.Find(key);
        if (member == nullptr) {
            throw BadField(where, "missing");
        }
        Expect(*member, where, type, what);
        return *member;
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

std::unique_ptr<Catalog> LoadCatalogFile(const std::wstring& path, std::string& error) {
    const std::string name = EscapeControls(vorn::common::Utf8(path));
    std::string contents;
    if (std::string problem = ReadWholeFile(path, contents); !problem.empty()) {
        error = name + ": " + problem;
        return nullptr;
    }
    try {
        JsonNode root;
        if (std::string problem = ParseJson(contents, root); !problem.empty()) {
            error = name + ": " + problem;
            return nullptr;
        }
        std::deque<std::wstring> texts;
        const std::vector<CategoryDescription> sources = DescriptionReader(texts).Categories(root);
        return std::make_unique<Catalog>(sources, std::move(texts));
    } catch (const std::bad_alloc&) {
        error = name + ": not enough memory to load it";
    } catch (const std::exception& e) {
        error = name + ": " + e.what();
    }
    return nullptr;
}

}  // namespace vorn::standin
