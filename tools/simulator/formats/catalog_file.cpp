// SPDX-License-Identifier: MIT
#include "catalog_file.h"

#include "catalog_reader.h"
#include "json_fields.h"

namespace vorn::simulator {
namespace {

// The keys that the catalog, a category and an item may hold, by name, as the messages list
// them; those of "properties" are the catalog's data, and free.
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
    frames_[depth_].role = role;
    frames_[depth_++].member = Member::kNone;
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

// Which of the format's keys `key` is, in an object of `role`; kNone for none of them.
CatalogReader::Member CatalogReader::MemberOf(Role role, const std::string& key) {
    switch (role) {
    case Role::kCatalog: return key == "categories" ? Member::kCategories : Member::kNone;
    case Role::kCategory:
        return key == "name" ? Member::kName : key == "items" ? Member::kItems : Member::kNone;
    case Role::kItem:
        return key == "id"              ? Member::kId
               : key == "title"         ? Member::kTitle
               : key == "price"         ? Member::kPrice
               : key == "originalPrice" ? Member::kOriginalPrice
               : key == "properties"    ? Member::kProperties
                                        : Member::kNone;
    case Role::kProperties: return Member::kData;
    default: return Member::kNone;
    }
}

// The key itself is the parse's (path().Key()); the reader keeps which member it is, and
// refuses one that the format does not know.
bool CatalogReader::key(string_t& key) {
    Frame& frame = frames_[depth_ - 1];
    frame.member = MemberOf(frame.role, key);
    if (frame.member == Member::kNone) {
        const std::vector<const char*>& known = frame.role == Role::kCatalog    ? kCatalogKeys
                                                : frame.role == Role::kCategory ? kCategoryKeys
                                                                                : kItemKeys;
        return Fail(UnknownKey(path().Innermost(), key, known));
    }
    return true;
}

bool CatalogReader::number_unsigned(number_unsigned_t value) {
    if (!Value(Json::value_t::number_unsigned)) {
        return false;
    }
    if (depth_ > 0 && frames_[depth_ - 1].member == Member::kId) {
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
    switch (depth_ > 0 ? frames_[depth_ - 1].member : Member::kNone) {
    case Member::kName: hasName_ = true; return Text(value, category_.name);
    case Member::kPrice: return Text(value, item_.currentPrice);
    case Member::kOriginalPrice: return Text(value, item_.originalPrice);
    case Member::kTitle: return Text(value, title_);
    case Member::kData: {
        Vorn_Property property = {};
        const bool read = Text(path().Key(), property.key, " (the key)") && Text(value, property.value);
        extra_.push_back(property);
        return read;
    }
    default: return true;
    }
}

// The kind of value that a member or element of the innermost open value must be, and
// what a message calls it; any kind where `what` is null.
struct CatalogReader::Expected {
    Json::value_t type;
    const char* what;
    Role role;
};

CatalogReader::Expected CatalogReader::Expects() const {
    if (depth_ == 0) {
        return {Json::value_t::object, "an object", Role::kCatalog};
    }
    const Frame& parent = frames_[depth_ - 1];
    switch (parent.role) {
    case Role::kCategories: return {Json::value_t::object, "an object", Role::kCategory};
    case Role::kItems: return {Json::value_t::object, "an object", Role::kItem};
    default: break;
    }
    switch (parent.member) {
    case Member::kCategories: return {Json::value_t::array, "an array", Role::kCategories};
    case Member::kItems: return {Json::value_t::array, "an array", Role::kItems};
    case Member::kId:
        return {Json::value_t::number_unsigned, "an unsigned 32-bit integer", Role::kOther};
    case Member::kProperties:
        return {Json::value_t::object, "an object of strings", Role::kProperties};
    case Member::kName:
    case Member::kTitle:
    case Member::kPrice:
    case Member::kOriginalPrice:
    case Member::kData: return {Json::value_t::string, "a string", Role::kOther};
    case Member::kNone: break;
    }
    return {Json::value_t::discarded, nullptr, Role::kOther};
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
