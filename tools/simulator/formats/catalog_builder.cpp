// SPDX-License-Identifier: MIT
#include "catalog_builder.h"

#include <windows.h>

namespace vorn::simulator {

ItemDescription TitledItem(uint32_t id, const wchar_t* title, const wchar_t* currentPrice,
                    const wchar_t* originalPrice) {
    ItemDescription item;
    item.id = id;
    item.properties = {{L"title", title}};
    item.currentPrice = currentPrice;
    item.originalPrice = originalPrice;
    return item;
}

Catalog::Catalog(const std::vector<CategoryDescription>& categories)
    : Catalog(std::vector<CategoryDescription>(categories), CatalogTexts()) {}

Catalog::Catalog(std::vector<CategoryDescription>&& categories, CatalogTexts texts)
    : categories_(categories.size()), items_(categories.size()),
      itemPointers_(categories.size()), texts_(std::move(texts)) {
    for (size_t c = 0; c < categories.size(); ++c) {
        items_[c].reserve(categories[c].items.size());
        itemPointers_[c].reserve(categories[c].items.size());
        for (ItemDescription& source : categories[c].items) {
            Vorn_Item& record = itemStore_.emplace_back();
            record.id = source.id;
            record.currentPrice = source.currentPrice;
            record.originalPrice = source.originalPrice;
            const std::vector<Vorn_Property>& properties =
                propertyStore_.emplace_back(std::move(source.properties));
            record.properties = properties.empty() ? nullptr : properties.data();
            record.propertyCount = static_cast<uint32_t>(properties.size());
            items_[c].push_back(&record);
            itemPointers_[c].push_back(&record);
        }
        Vorn_Category& group = categories_[c];
        group.name = categories[c].name;
        group.items = itemPointers_[c].empty() ? nullptr : itemPointers_[c].data();
        group.itemCount = static_cast<uint32_t>(itemPointers_[c].size());
    }
    root_.categories = categories_.empty() ? nullptr : categories_.data();
    root_.categoryCount = static_cast<uint32_t>(categories_.size());
}

const wchar_t* CatalogTexts::Add(const std::string& utf8) {
    // A UTF-8 text never needs more UTF-16 units than it has bytes.
    const size_t room = utf8.size() + 1;
    if (capacity_ - used_ < room) {
        capacity_ = room > kBlockLength ? room : kBlockLength;
        blocks_.push_back(std::make_unique<wchar_t[]>(capacity_));
        used_ = 0;
    }
    wchar_t* text = blocks_.back().get() + used_;
    // Most catalog texts are ASCII, which widens byte by byte, without a call per text.
    size_t length = 0;
    while (length < utf8.size() && static_cast<unsigned char>(utf8[length]) < 0x80) {
        text[length] = static_cast<wchar_t>(utf8[length]);
        ++length;
    }
    if (length < utf8.size()) {
        const int converted = MultiByteToWideChar(CP_UTF8, 0, utf8.data(),
                                                  static_cast<int>(utf8.size()), text,
                                                  static_cast<int>(room));
        length = converted > 0 ? static_cast<size_t>(converted) : 0;
    }
    text[length] = L'\0';
    used_ += length + 1;
    return text;
}

}  // namespace vorn::simulator
