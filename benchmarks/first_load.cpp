// SPDX-License-Identifier: MIT
// One first load of a DLL in this fresh process, which has user32 loaded as any host with
// a window has:
//   vorn_bench_first_load DLL
// prints the microseconds that LoadLibraryW took.
#include <windows.h>

#include <cstdio>
#include <string>

#include "timing.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: vorn_bench_first_load DLL\n");
        return 2;
    }
    GetSystemMetrics(SM_CXSCREEN);  // user32 is loaded and initialized
    const std::string name = argv[1];
    const std::wstring dll(name.begin(), name.end());
    const double start = vorn::bench::NowNs();
    HMODULE module = LoadLibraryW(dll.c_str());
    const double us = (vorn::bench::NowNs() - start) / 1000;
    std::printf("%.0f\n", us);
    return module != nullptr ? 0 : 1;
}
