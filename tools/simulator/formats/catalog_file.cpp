#include "catalog_file.h"

#include <algorithm>

#include "catalog_reader.h"
#include "json_fields.h"

namespace vorn::simulator {
namespace {

// The key where an array, not an object, holds the value.
const std::string kNoKey;

// The keys that the catalog, a category and an item may hold; those of "properties" are
// the catalog's data, and free.
const std::vector<const char*> kCatalogKeys = {"categories"};
const std::vector<const char*> kCategoryKeys = {"name", "items"};
const std::vector<const char*> kItemKeys = {"id", "title", "price", "originalPrice", "properties"};

}  // namespace

std::unique_ptr<Catalog> CatalogReader::Take() { return std::move(catalog_); }

bool CatalogReader::Open(Json::value_t type) {
    Role role = Role::kOther;
    if (!Classify(type, role)) {
        return false;
    }
    if (depth_ == frames_.size()) {
        frames_.emplace_back();
    }
    frames_[depth_++].role = role;
    if (role == Role::kCategory) {
        category_ = {};
        hasName_ = hasItems_ = false;
    } else if (role == Role::kItem) {
        item_ = {};
        title_ = nullptr;
        extra_.clear();
        hasId_ = false;
    }
    return true;
}

bool CatalogReader::Close() {
    const Role role = frames_[depth_ - 1].role;
    const char* missing = nullptr;
    if (role == Role::kItem && !hasId_) {
        missing = "id";
    } else if (role == Role::kCategory) {
        missing = !hasName_ ? "name" : !hasItems_ ? "items" : nullptr;
    } else if (role == Role::kCatalog && !hasCategories_) {
        missing = "categories";
    }
    if (missing != nullptr) {
        return Fail(MemberPlace(path().Innermost(), missing), "missing");
    }
    if (role == Role::kItem) {
        item_.properties.reserve(extra_.size() + (title_ != nullptr ? 1 : 0));
        if (title_ != nullptr) {
            item_.properties.push_back({L"title", title_});
        }
        item_.properties.insert(item_.properties.end(), extra_.begin(), extra_.end());
        category_.items.push_back(std::move(item_));
    } else if (role == Role::kCategory) {
        categories_.push_back(std::move(category_));
    } else if (role == Role::kCatalog) {
        catalog_ = std::make_unique<Catalog>(std::move(categories_), std::move(texts_));
    }
    --depth_;
    return true;
}

// The key itself is the parse's (path().Key()): the reader refuses one it does not know.
bool CatalogReader::key(string_t& key) {
    const Role role = frames_[depth_ - 1].role;
    const std::vector<const char*>* known = role == Role::kCatalog    ? &kCatalogKeys
                                            : role == Role::kCategory ? &kCategoryKeys
                                            : role == Role::kItem     ? &kItemKeys
                                                                      : nullptr;
    if (known != nullptr && std::none_of(known->begin(), known->end(),
                                         [&key](const char* name) { return key == name; })) {
        return Fail(UnknownKey(path().Innermost(), key, *known));
    }
    return true;
}

bool CatalogReader::number_unsigned(number_unsigned_t value) {
    if (!Value(Json::value_t::number_unsigned)) {
        return false;
    }
    if (depth_ > 0 && frames_[depth_ - 1].role == Role::kItem && path().Key() == "id") {
        if (value > UINT32_MAX) {
            return Fail(path().Here(),
                        "expected an unsigned 32-bit integer, got " + std::to_string(value));
        }
        item_.id = static_cast<uint32_t>(value);
        hasId_ = true;
    }
    return true;
}

bool CatalogReader::string(string_t& value) {
    if (!Value(Json::value_t::string)) {
        return false;
    }
    const Role where = depth_ > 0 ? frames_[depth_ - 1].role : Role::kOther;
    const std::string& member = where != Role::kOther ? path().Key() : kNoKey;
    if (where == Role::kCategory && member == "name") {
        hasName_ = true;
        return Text(value, category_.name);
    }
    if (where == Role::kItem && member == "price") {
        return Text(value, item_.currentPrice);
    }
    if (where == Role::kItem && member == "originalPrice") {
        return Text(value, item_.originalPrice);
    }
    if (where == Role::kItem && member == "title") {
        return Text(value, title_);
    }
    if (where == Role::kProperties) {
        Vorn_Property property = {};
        const bool read = Text(member, property.key, " (the key)") && Text(value, property.value);
        extra_.push_back(property);
        return read;
    }
    return true;
}

// The kind of value that a member or element of the innermost open value must be, and
// what a message calls it; any kind where `what` is null.
struct CatalogReader::Expected {
    Json::value_t type;
    const char* what;
    Role role;
};

CatalogReader::Expected CatalogReader::Expects() const {
    constexpr Json::value_t kAny = Json::value_t::discarded;
    if (depth_ == 0) {
        return {Json::value_t::object, "an object", Role::kCatalog};
    }
    const Frame& parent = frames_[depth_ - 1];
    const std::string& member =
        parent.role == Role::kCategories || parent.role == Role::kItems ? kNoKey : path().Key();
    const auto is = [&member](const char* name) { return member == name; };
    switch (parent.role) {
    case Role::kCatalog:
        return is("categories") ? Expected{Json::value_t::array, "an array", Role::kCategories}
                                : Expected{kAny, nullptr, Role::kOther};
    case Role::kCategories: return {Json::value_t::object, "an object", Role::kCategory};
    case Role::kCategory:
        return is("name")    ? Expected{Json::value_t::string, "a string", Role::kOther}
               : is("items") ? Expected{Json::value_t::array, "an array", Role::kItems}
                             : Expected{kAny, nullptr, Role::kOther};
    case Role::kItems: return {Json::value_t::object, "an object", Role::kItem};
    case Role::kItem:
        if (is("id")) {
            return {Json::value_t::number_unsigned, "an unsigned 32-bit integer", Role::kOther};
        }
        if (is("price") || is("originalPrice") || is("title")) {
            return {Json::value_t::string, "a string", Role::kOther};
        }
        return is("properties")
                   ? Expected{Json::value_t::object, "an object of strings", Role::kProperties}
                   : Expected{kAny, nullptr, Role::kOther};
    case Role::kProperties: return {Json::value_t::string, "a string", Role::kOther};
    case Role::kOther: break;
    }
    return {kAny, nullptr, Role::kOther};
}

bool CatalogReader::Classify(Json::value_t type, Role& role) {
    const Expected expected = Expects();
    if (expected.what != nullptr && expected.type != type) {
        return Fail(path().Here(), std::string("expected ") + expected.what + ", got " + TypeName(type));
    }
    if (expected.role == Role::kCategories) {
        hasCategories_ = true;
    } else if (expected.role == Role::kItems) {
        hasItems_ = true;
    }
    role = expected.role;
    return true;
}

bool CatalogReader::Value(Json::value_t type) {
    Role role = Role::kOther;
    return Classify(type, role);
}

// A catalog text ends at its first NUL, so one inside would cut the text short and change
// what it says (a category "VersionUpgrade\u0000Skins" would become an upgrade category):
// such a text is refused.
bool CatalogReader::Text(const std::string& utf8, const wchar_t*& text, const char* which) {
    if (utf8.find('\0') != std::string::npos) {
        return Fail(path().Here() + which,
                    "contains a NUL character (\\u0000), which catalog texts cannot hold");
    }
    text = texts_.Add(utf8);
    return true;
}

std::unique_ptr<Catalog> LoadCatalogFile(const std::wstring& path, std::string& error) {
    CatalogReader reader;
    return LoadJsonFile(path, "catalog files", kMaxCatalogFileMiB, {nullptr, &reader}, error,
                        [&reader](const Json& root) {
                            Expect(root, "", Json::value_t::object, "an object");
                            return reader.Take();
                        });
}

}  // namespace vorn::simulator
