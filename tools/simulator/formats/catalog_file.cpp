#include "catalog_file.h"

#include "json_fields.h"

namespace vorn::simulator {

CatalogReader::CatalogReader(std::string place) : base_(std::move(place)) {}

std::unique_ptr<Catalog> CatalogReader::Take() { return std::move(catalog_); }

bool CatalogReader::Open(JsonType type) {
    Role role = Role::kOther;
    if (!Classify(type, role)) {
        return false;
    }
    if (depth_ == frames_.size()) {
        frames_.emplace_back();
    }
    Frame& frame = frames_[depth_++];
    frame.role = role;
    frame.type = type;
    frame.keys.Clear();
    frame.index = 0;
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
        return Fail(PlaceOf(PlaceAt(depth_ - 1), missing), "missing");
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
    Next();
    return true;
}

bool CatalogReader::Key(const std::string& key) {
    Frame& frame = frames_[depth_ - 1];
    if (!frame.keys.Insert(key)) {
        return Fail(PlaceOf(PlaceAt(depth_ - 1), EscapeControls(key)), "duplicate key");
    }
    frame.key = key;
    return true;
}

bool CatalogReader::Scalar(const JsonScalar& value) {
    Role role = Role::kOther;
    if (!Classify(value.type, role)) {
        return false;
    }
    const Frame* parent = depth_ > 0 ? &frames_[depth_ - 1] : nullptr;
    const Role where = parent != nullptr ? parent->role : Role::kOther;
    bool read = true;
    if (where == Role::kCategory && parent->key == "name") {
        read = Text(*value.text, category_.name);
        hasName_ = true;
    } else if (where == Role::kItem && parent->key == "id") {
        if (value.number > UINT32_MAX) {
            return Fail(PlaceAt(depth_), "expected an unsigned 32-bit integer, got " +
                                             std::to_string(value.number));
        }
        item_.id = static_cast<uint32_t>(value.number);
        hasId_ = true;
    } else if (where == Role::kItem && parent->key == "price") {
        read = Text(*value.text, item_.currentPrice);
    } else if (where == Role::kItem && parent->key == "originalPrice") {
        read = Text(*value.text, item_.originalPrice);
    } else if (where == Role::kItem && parent->key == "title") {
        read = Text(*value.text, title_);
    } else if (where == Role::kProperties) {
        Vorn_Property property = {};
        read = Text(parent->key, property.key, " (the key)") && Text(*value.text, property.value);
        extra_.push_back(property);
    }
    Next();
    return read;
}

// The kind of value that a member or element of the innermost open value must be, and
// what a message calls it; kOther for any.
struct CatalogReader::Expected {
    JsonType type;
    const char* what;
    Role role;
};

CatalogReader::Expected CatalogReader::Expects() const {
    constexpr JsonType kAny = JsonType::kNull;
    if (depth_ == 0) {
        return {JsonType::kObject, "an object", Role::kCatalog};
    }
    const Frame& parent = frames_[depth_ - 1];
    const auto is = [&parent](const char* key) { return parent.key == key; };
    switch (parent.role) {
    case Role::kCatalog:
        return is("categories") ? Expected{JsonType::kArray, "an array", Role::kCategories}
                                : Expected{kAny, nullptr, Role::kOther};
    case Role::kCategories: return {JsonType::kObject, "an object", Role::kCategory};
    case Role::kCategory:
        return is("name")    ? Expected{JsonType::kString, "a string", Role::kOther}
               : is("items") ? Expected{JsonType::kArray, "an array", Role::kItems}
                             : Expected{kAny, nullptr, Role::kOther};
    case Role::kItems: return {JsonType::kObject, "an object", Role::kItem};
    case Role::kItem:
        if (is("id")) {
            return {JsonType::kUnsigned, "an unsigned 32-bit integer", Role::kOther};
        }
        if (is("price") || is("originalPrice") || is("title")) {
            return {JsonType::kString, "a string", Role::kOther};
        }
        return is("properties") ? Expected{JsonType::kObject, "an object of strings", Role::kProperties}
                                : Expected{kAny, nullptr, Role::kOther};
    case Role::kProperties: return {JsonType::kString, "a string", Role::kOther};
    case Role::kOther: break;
    }
    return {kAny, nullptr, Role::kOther};
}

bool CatalogReader::Classify(JsonType type, Role& role) {
    const Expected expected = Expects();
    if (expected.what != nullptr && expected.type != type) {
        return Fail(PlaceAt(depth_), std::string("expected ") + expected.what + ", got " +
                                         TypeName(type));
    }
    if (expected.role == Role::kCategories) {
        hasCategories_ = true;
    } else if (expected.role == Role::kItems) {
        hasItems_ = true;
    }
    role = expected.role;
    return true;
}

void CatalogReader::Next() {
    if (depth_ > 0 && frames_[depth_ - 1].type == JsonType::kArray) {
        ++frames_[depth_ - 1].index;
    }
}

std::string CatalogReader::PlaceAt(size_t depth) const {
    std::string place = base_;
    for (size_t f = 0; f < depth; ++f) {
        if (frames_[f].type == JsonType::kArray) {
            place += "[" + std::to_string(frames_[f].index) + "]";
        } else {
            place = PlaceOf(place, EscapeControls(frames_[f].key));
        }
    }
    return place;
}

// A catalog text ends at its first NUL, so one inside would cut the text short and change
// what it says (a category "VersionUpgrade\u0000Skins" would become an upgrade category):
// such a text is refused.
bool CatalogReader::Text(const std::string& utf8, const wchar_t*& text, const char* which) {
    if (utf8.find('\0') != std::string::npos) {
        return Fail(PlaceAt(depth_) + which,
                    "contains a NUL character (\\u0000), which catalog texts cannot hold");
    }
    text = texts_.Add(utf8);
    return true;
}

bool CatalogReader::Fail(const std::string& place, const std::string& what) {
    problem_ = (place.empty() ? "top level" : place) + ": " + what;
    return false;
}

std::unique_ptr<Catalog> LoadCatalogFile(const std::wstring& path, std::string& error) {
    CatalogReader reader("");
    return LoadJsonFile(path, "catalog files", kMaxCatalogFileMiB, {nullptr, &reader}, error,
                        [&reader](const JsonNode& root) {
                            Expect(root, "", JsonType::kObject, "an object");
                            return reader.Take();
                        });
}

}  // namespace vorn::simulator
