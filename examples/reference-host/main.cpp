// SPDX-License-Identifier: MIT
// vorn-reference-host: the reference player window of VornService.dll (reference_host.h).
// It takes no options but --help, which prints its usage and exit codes.
#include <windows.h>

#include <cstring>
#include <string>

#include "reference_host.h"

namespace {

const char kHelp[] =
    "usage: vorn-reference-host [--help]\n"
    "The reference player window of VornService.dll: the upgrade offer, its purchase and its\n"
    "installation. It takes no options; the store simulator reads its scenario from\n"
    "VORN_SIMULATOR_SCENARIO.\n"
    "Exit codes: 0 the user closed the window; 1 the window could not be made; 2 bad arguments.\n";

// A GUI program has no console of its own: it writes to the one it was started from, or to
// the standard output it was given.
void Print(const char* text) {
    AttachConsole(ATTACH_PARENT_PROCESS);
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD written = 0;
    if (output != nullptr && output != INVALID_HANDLE_VALUE) {
        WriteFile(output, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    const std::wstring first = args != nullptr && count > 1 ? args[1] : L"";
    LocalFree(args);
    if (count == 2 && first == L"--help") {
        Print(kHelp);
        return 0;
    }
    if (count > 1) {
        Print("vorn-reference-host: it takes no options but --help\nusage: vorn-reference-host [--help]\n");
        return 2;
    }
    vorn::reference::ReferenceHost host;
    return host.Run(showCommand);
}
