// SPDX-License-Identifier: MIT
// vorn-demo: a sample host of VornService.dll. See README.md for what it shows.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "VornService.h"
#include "command_line.h"
#include "console_output.h"
#include "proc_address.h"
#include "demo_host.h"
#include "options.h"
#include "reference_host.h"
#include "console_text.h"

namespace {

// The simulator Vorn.dll can serve a catalog from a file; the real library cannot. The
// Vorn.dll asked is the one that VornService.dll binds, which it loads when asked why.
bool LoadCatalog(const std::wstring& path) {
    if (const uint32_t loadError = VornService_GetStoreLoadError()) {
        std::fprintf(stderr, "vorn-demo: --catalog: Vorn.dll does not load (error %u)\n",
                     static_cast<unsigned>(loadError));
        return false;
    }
    using LoadFn = bool(__cdecl*)(const wchar_t*, char*, uint32_t);
    auto load = vorn::win32::ProcAddress<LoadFn>(GetModuleHandleW(L"Vorn.dll"),
                                                 "VornSimulator_LoadCatalogFile");
    if (load == nullptr) {
        std::fprintf(stderr, "vorn-demo: --catalog needs the simulator Vorn.dll\n");
        return false;
    }
    char error[512] = "";
    if (!load(path.c_str(), error, sizeof(error))) {
        vorn::common::WriteLine(stderr, std::string("vorn-demo: ") + error);
        return false;
    }
    return true;
}

}  // namespace

int main() {
    vorn::common::SetUpConsoleOutput();
    vorn::demo::Options options;
    std::string error;
    if (!vorn::demo::ParseOptions(vorn::common::CommandLineArguments(), options, error)) {
        std::fprintf(stderr, "vorn-demo: %s\n%s\n", error.c_str(), vorn::demo::kUsage);
        return 2;
    }
    if (!options.catalog.empty() && !LoadCatalog(options.catalog)) {
        return 2;
    }
    if (options.gui) {
        vorn::demo::ReferenceHost host;
        return host.Run();
    }
    vorn::demo::DemoHost host(options);
    return host.Run();
}
