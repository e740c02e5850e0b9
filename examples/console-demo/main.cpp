// SPDX-License-Identifier: MIT
// vorn-demo: the console sample host of VornService.dll; --gui starts the reference host.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "VornService.h"
#include "command_line.h"
#include "console_output.h"
#include "proc_address.h"
#include "demo_host.h"
#include "module_path.h"
#include "options.h"
#include "process_start.h"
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

// vorn-demo --gui: the reference host, the program beside this one; its exit code.
int RunTheReferenceHost() {
    const std::wstring program = vorn::common::ExecutableFolder() + L"vorn-reference-host.exe";
    vorn::win32::UniqueProcess host = vorn::common::StartProcess(L"\"" + program + L"\"");
    if (!host.process) {
        std::fprintf(stderr, "vorn-demo: --gui: vorn-reference-host.exe does not start (error %lu)\n",
                     GetLastError());
        return 1;
    }
    return vorn::common::WaitForExitCode(host.process.get(), INFINITE);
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
    if (options.help) {
        std::printf("%s\n%s\n", vorn::demo::kUsage, vorn::demo::kHelp);
        return 0;
    }
    if (options.gui) {
        return RunTheReferenceHost();
    }
    if (!options.catalog.empty() && !LoadCatalog(options.catalog)) {
        return 2;
    }
    vorn::demo::DemoHost host(options);
    return host.Run();
}
