#include "catalog_builder.h"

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
    : categories_(categories.size()), items_(categories.size()),
      itemPointers_(categories.size()) {
    for (size_t c = 0; c < categories.size(); ++c) {
        for (const ItemDescription& source : categories[c].items) {
            Vorn_Item& record = itemStore_.emplace_back();
            record.id = source.id;
            record.currentPrice = source.currentPrice;
            record.originalPrice = source.originalPrice;
            const std::vector<Vorn_Property>& properties = propertyStore_.emplace_back(source.properties);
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

// Moving a deque keeps its elements where they are, so the descriptions' pointers stay valid.
Catalog::Catalog(const std::vector<CategoryDescription>& categories, std::deque<std::wstring> texts)
    : Catalog(categories) {
    texts_ = std::move(texts);
}

}  // namespace vorn::simulator
