/* SPDX-License-Identifier: MIT */
// Builds catalogs in the purchase library's record layout, in memory that the builder
// owns, for the simulator's own catalogs and for tests. The records can be changed after
// building (to put a null where a real catalog would not), but never grow.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Vorn.h"

namespace vorn::simulator {

struct ItemDescription {
    uint32_t id = 0;
    std::vector<Vorn_Property> properties;
    const wchar_t* currentPrice = nullptr;
    const wchar_t* originalPrice = nullptr;
};

struct CategoryDescription {
    const wchar_t* name = nullptr;
    std::vector<ItemDescription> items;
};

// An item with one "title" property and, optionally, prices.
ItemDescription TitledItem(uint32_t id, const wchar_t* title, const wchar_t* currentPrice = nullptr,
                    const wchar_t* originalPrice = nullptr);

// Texts that catalog records point to, kept in large blocks: a catalog of many items
// allocates per block, not per text. A text never moves once added.
class CatalogTexts {
public:
    CatalogTexts() = default;
    CatalogTexts(CatalogTexts&&) noexcept = default;
    CatalogTexts& operator=(CatalogTexts&&) noexcept = default;

    // `utf8`, valid UTF-8, as a NUL-terminated UTF-16 text.
    const wchar_t* Add(const std::string& utf8);

private:
    static constexpr size_t kBlockLength = 64 * 1024;
    std::vector<std::unique_ptr<wchar_t[]>> blocks_;
    size_t used_ = 0;       // of the last block
    size_t capacity_ = 0;   // of the last block
};

class Catalog {
public:
    // Texts in the descriptions are not copied: they must live as long as the catalog.
    explicit Catalog(const std::vector<CategoryDescription>& categories);
    // The same, taking the descriptions' properties and the texts they point into, which the
    // catalog then owns.
    Catalog(std::vector<CategoryDescription>&& categories, CatalogTexts texts);
    Catalog(const Catalog&) = delete;
    Catalog& operator=(const Catalog&) = delete;

    const Vorn_CategoryNode* root() const { return &root_; }
    Vorn_CategoryNode& node() { return root_; }
    Vorn_Category& category(size_t c) { return categories_.at(c); }
    Vorn_Item& item(size_t c, size_t i) { return *items_.at(c).at(i); }
    // Puts a null in place of an item in its category's pointer array.
    void SetItemPointerNull(size_t c, size_t i) { itemPointers_.at(c).at(i) = nullptr; }

private:
    Vorn_CategoryNode root_ = {};
    std::vector<Vorn_Category> categories_;
    std::vector<std::vector<Vorn_Item*>> items_;
    std::vector<std::vector<const Vorn_Item*>> itemPointers_;
    std::deque<Vorn_Item> itemStore_;
    std::deque<std::vector<Vorn_Property>> propertyStore_;
    CatalogTexts texts_;
};

}  // namespace vorn::simulator
