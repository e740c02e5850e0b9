// One process's worth of the offer's costs, for a catalog of N upgrade items:
//   vorn_bench_select N
// prints "first_ns getprice_ns getvalue_ns progress_ns": the first selection (which walks
// the whole catalog; the best item comes last), then GetPrice, GetValue and
// GetDownloadProgress per call once the offer is cached.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "VornService.h"
#include "VornStandin.h"
#include "catalog_builder.h"
#include "timing.h"

using vorn::bench::NsPerCall;
using vorn::bench::NowNs;
using vorn::standin::Catalog;
using vorn::standin::ItemDescription;
using vorn::standin::TitledItem;

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (count <= 0 || count > 10000000) {
        std::fprintf(stderr, "usage: vorn_bench_select N\n");
        return 2;
    }
    std::vector<std::wstring> titles(count);
    std::vector<ItemDescription> items;
    for (long i = 0; i < count; ++i) {
        titles[i] = L"Quillo Pro " + std::to_wstring(i + 1);
        ItemDescription item = TitledItem(static_cast<uint32_t>(i), titles[i].c_str(), L"$49.99", L"$79.99");
        item.properties.push_back({L"edition", L"Gold"});
        items.push_back(item);
    }
    const Catalog catalog({{L"VersionUpgrade", items}});
    VornStandin_SetCatalog(catalog.root(), VORN_OK);

    VornService& service = VornService::Instance();
    const double start = NowNs();
    const wchar_t* title = service.GetValue(L"title");
    const double first = NowNs() - start;
    if (title == nullptr || titles.back() != title) {
        std::fprintf(stderr, "vorn_bench_select: the wrong item was selected\n");
        return 1;
    }
    size_t sink = 0;
    const double price = NsPerCall(1000000, [&] { sink += service.GetPrice().size(); });
    const double value = NsPerCall(1000000, [&] { sink += service.GetValue(L"edition") != nullptr; });
    const double progress = NsPerCall(1000000, [&] { sink += service.GetDownloadProgress(); });
    std::printf("%.0f %.2f %.2f %.3f %zu\n", first, price, value, progress, sink % 2);
    return 0;
}
