/* SPDX-License-Identifier: MIT */
// Reads a catalog as the parser meets it, without a tree of the whole catalog: the reader
// that LoadCatalogFile and the scenario files (whose inline catalog may hold many items)
// give ParseJson's diversion. The format is catalog_file.h's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "catalog_builder.h"
#include "json_reader.h"

namespace vorn::simulator {

class CatalogReader : public JsonStreamReader {
public:
    // The catalog, once its value has been read whole; null before, and after the first call.
    std::unique_ptr<Catalog> Take();

    bool null() override { return Value(Json::value_t::null); }
    bool boolean(bool) override { return Value(Json::value_t::boolean); }
    bool number_integer(number_integer_t) override { return Value(Json::value_t::number_integer); }
    bool number_unsigned(number_unsigned_t value) override;
    bool number_float(number_float_t, const string_t&) override {
        return Value(Json::value_t::number_float);
    }
    bool string(string_t& value) override;
    bool start_object(std::size_t) override { return Open(Json::value_t::object); }
    bool start_array(std::size_t) override { return Open(Json::value_t::array); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool key(string_t& key) override;

private:
    // What an open value is to the catalog.
    enum class Role { kCatalog, kCategories, kCategory, kItems, kItem, kProperties, kOther };
    // Which member of its object the value being read is: one of the format's keys, or a
    // key of "properties" (kData).
    enum class Member { kNone, kCategories, kName, kItems, kId, kTitle, kPrice, kOriginalPrice,
                        kProperties, kData };
    struct Frame {
        Role role = Role::kOther;
        Member member = Member::kNone;
    };
    struct Expected;

    static Member MemberOf(Role role, const std::string& key);
    Expected Expects() const;
    bool Classify(Json::value_t type, Role& role);
    bool Value(Json::value_t type);
    bool Open(Json::value_t type);
    bool Close();
    bool Text(const std::string& utf8, const wchar_t*& text, const char* which = "");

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
