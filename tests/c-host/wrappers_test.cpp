// SPDX-License-Identifier: MIT
// The inline wrappers over the C interface, as a C++ host of another compiler uses them,
// against the simulator's sample offer: they give its values (sample_offer.h). GCC builds
// and runs it; clang++ compiles it too, which shows that the header needs nothing of
// GCC's. That the C interface and the class answer alike is c_interface_test's.
#include <cstdio>
#include <cwchar>
#include <string>

#include "VornService.h"
#include "sample_offer.h"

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
    Check(vorn::c::Price() == VORN_SAMPLE_PRICE, "Price");
    Check(vorn::c::OriginalPrice() == VORN_SAMPLE_ORIGINAL_PRICE, "OriginalPrice");
    Check(vorn::c::IsDiscounted(), "IsDiscounted");
    Check(vorn::c::VornPath().size() > 20 && vorn::c::VornPath().find(L"\\Halvik\\") != std::wstring::npos,
          "VornPath");
    const wchar_t* edition = vorn::c::Value(L"edition");
    Check(edition != nullptr && std::wcscmp(edition, VORN_SAMPLE_EDITION) == 0, "Value");
    const VornService_InstallState state = vorn::c::InstallState();
    Check(state.size == sizeof(state) && state.purchases == 0, "InstallState");
    Check(vorn::c::DownloadProgress() == 0, "DownloadProgress");
    if (failures > 0) {
        return 1;
    }
    std::puts("wrappers: every check passed");
    return 0;
}
