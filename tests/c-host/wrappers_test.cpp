// The inline wrappers over the C interface, as a C++ host of another compiler uses them:
// the same answers as the class, for the stand-in's sample catalog. GCC builds and runs
// it; clang++ compiles it too, which shows that the header needs nothing of GCC's.
#include <cstdio>
#include <cwchar>
#include <string>

#include "VornService.h"

namespace {

int failures = 0;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::printf("FAILED: %s\n", what);
        ++failures;
    }
}

}  // namespace

int main() {
    Check(vorn::c::HasOffer(), "an offer");
    Check(vorn::c::Price() == L"$49.99", "Price");
    Check(vorn::c::OriginalPrice() == L"$79.99", "OriginalPrice");
    Check(vorn::c::IsDiscounted(), "IsDiscounted");
    Check(vorn::c::VornPath().size() > 20 && vorn::c::VornPath().find(L"\\Halvik\\") != std::wstring::npos,
          "VornPath");
    const wchar_t* edition = vorn::c::Value(L"edition");
    Check(edition != nullptr && std::wcscmp(edition, L"Gold") == 0, "Value");
    const VornService_InstallState state = vorn::c::InstallState();
    Check(state.size == sizeof(state) && state.purchases == 0, "InstallState");
    Check(vorn::c::DownloadProgress() == 0, "DownloadProgress");
    if (failures > 0) {
        return 1;
    }
    std::puts("wrappers: every check passed");
    return 0;
}
