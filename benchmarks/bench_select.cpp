// SPDX-License-Identifier: MIT
// One fresh process's first selection over a catalog of N upgrade items (the best comes
// last, so the whole catalog is read), set against the least the same work costs: a host's
// own walk of the same catalog, asked of the store as the DLL asks it, that compares the
// category name and the keys and reads each title as a number with a reader of its own,
// keeping the best (yardstick_walk.h). Whichever runs first meets the catalog cold, so the order is
// given, and the driver alternates it from round to round:
//   vorn_bench_select N dll-first|walk-first
// prints "dll_ns walk_ns".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "VornService.h"
#include "VornSimulator.h"
#include "catalog_builder.h"
#include "offer_selection.h"
#include "timing.h"
#include "yardstick_walk.h"

namespace {

using vorn::bench::NowNs;
using namespace vorn::simulator;

}  // namespace

int main(int argc, char** argv) {
    const long count = argc > 2 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (count <= 0 || count > 10000000) {
        std::fprintf(stderr, "usage: vorn_bench_select N dll-first|walk-first\n");
        return 2;
    }
    const bool dllFirst = std::strcmp(argv[2], "dll-first") == 0;
    std::vector<std::wstring> titles(count);
    std::vector<ItemDescription> items;
    for (long i = 0; i < count; ++i) {
        titles[i] = L"Quillo Pro " + std::to_wstring(i + 1);
        ItemDescription item = TitledItem(static_cast<uint32_t>(i), titles[i].c_str(), L"$49.99", L"$79.99");
        item.properties.push_back({L"edition", L"Gold"});
        items.push_back(item);
    }
    const Catalog catalog({{vorn::service::kUpgradeCategory, items}});
    VornSimulator_SetCatalog(catalog.root(), VORN_OK);

    double dllNs = 0;
    double walkNs = 0;
    const Vorn_Item* walked = nullptr;
    const wchar_t* title = nullptr;
    for (int pass = 0; pass < 2; ++pass) {
        const double start = NowNs();
        if ((pass == 0) == dllFirst) {
            title = VornService::Instance().GetValue(vorn::service::kTitleKey);
            dllNs = NowNs() - start;
        } else {
            // As a host would: the catalog from the store, then its own walk.
            const Vorn_CategoryNode* root = nullptr;
            Vorn_GetItems(&root);
            walked = vorn::bench::Newest(root);
            walkNs = NowNs() - start;
        }
    }
    if (title == nullptr || titles.back() != title || walked == nullptr) {
        std::fprintf(stderr, "vorn_bench_select: the wrong item was selected\n");
        return 1;
    }
    std::printf("%.0f %.0f\n", dllNs, walkNs);
    return 0;
}
