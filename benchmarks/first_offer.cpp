// SPDX-License-Identifier: MIT
// One first offer query in this fresh process, Vorn.dll's load included, against a host
// that loads the same Vorn.dll itself and walks the same catalog:
//   vorn_bench_first_offer dll|host
// prints the microseconds it took. VornService.dll, loaded beforehand in "dll", binds the
// Vorn.dll beside it at the query; "host" loads that file by full path and finds the
// newest "Quillo Pro N" with a reader of its own, sharing no code with the DLL.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "Vorn.h"
#include "module_path.h"
#include "proc_address.h"
#include "timing.h"
#include "yardstick_walk.h"

namespace {

using vorn::win32::ProcAddress;

const wchar_t* HostsOwnQuery(const std::wstring& folder) {
    HMODULE vorn = LoadLibraryW((folder + L"Vorn.dll").c_str());
    const auto getItems = ProcAddress<decltype(&Vorn_GetItems)>(vorn, "Vorn_GetItems");
    if (getItems == nullptr) {
        return nullptr;
    }
    const Vorn_CategoryNode* root = nullptr;
    getItems(&root);
    const Vorn_Item* offer = vorn::bench::Newest(root);
    return offer != nullptr ? offer->currentPrice : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const bool dll = argc == 2 && std::strcmp(argv[1], "dll") == 0;
    if (!dll && !(argc == 2 && std::strcmp(argv[1], "host") == 0)) {
        std::fprintf(stderr, "usage: vorn_bench_first_offer dll|host\n");
        return 2;
    }
    GetSystemMetrics(SM_CXSCREEN);  // user32 is loaded and initialized, as in any host
    const std::wstring folder = vorn::common::ExecutableFolder();
    using PriceFn = uint32_t(__cdecl*)(wchar_t*, uint32_t);
    PriceFn price = nullptr;
    if (dll) {
        price = ProcAddress<PriceFn>(LoadLibraryW((folder + L"VornService.dll").c_str()),
                                     "VornService_GetPrice");
        if (price == nullptr) {
            return 1;
        }
    }
    const double start = vorn::bench::NowNs();
    const wchar_t* hostsPrice = dll ? nullptr : HostsOwnQuery(folder);
    const bool found = dll ? price(nullptr, 0) > 0 : hostsPrice != nullptr && std::wcslen(hostsPrice) > 0;
    const double us = (vorn::bench::NowNs() - start) / 1000;
    std::printf("%.0f\n", us);
    return found ? 0 : 1;
}
