// Builds catalogs in the purchase library's record layout, in memory that the builder
// owns, for the simulator's own catalogs and for tests. The records can be changed after
// building (to put a null where a real catalog would not), but never grow.
#pragma once

#include <cstddef>
#include <deque>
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

class Catalog {
public:
    // Texts in the descriptions are not copied: they must live as long as the catalog.
    explicit Catalog(const std::vector<CategoryDescription>& categories);
    // The same, with the texts that the descriptions point into, which the catalog then owns.
    Catalog(const std::vector<CategoryDescription>& categories, std::deque<std::wstring> texts);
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
    std::deque<std::wstring> texts_;
};

}  // namespace vorn::simulator
