// SPDX-License-Identifier: MIT
// A host of the class, built through the installed headers and import library: shows the
// upgrade offer, buys it and waits for its installation to end. It says what the C
// example host says, so that one table of scenarios checks them both.
#include <windows.h>

#include <cstdio>

#include "VornService.h"

int main() {
    VornService& service = VornService::Instance();
    if (service.InitVorn() != 200 || !IsNoUpsell()) {
        std::puts("consumer: unexpected edition");
        return 1;
    }
    const wchar_t* title = service.GetValue(L"title");
    if (title == nullptr) {
        std::puts("no upgrade offer");
        return 0;
    }
    const std::wstring price = service.GetPrice();
    std::printf("consumer: offer %ls at %ls\n", title, price.c_str());
    std::printf("offer at %ls\n", price.c_str());
    if (!service.BuyUpgrade(nullptr)) {  // a real host passes its main window
        std::puts("the purchase did not go through");
        return 0;
    }
    VornService_InstallState state = vorn::c::InstallState();
    while (state.ended + state.notStarted < state.purchases) {
        Sleep(50);  // a GUI host polls on a timer instead
        state = vorn::c::InstallState();
    }
    if (state.notStarted > 0) {
        std::puts("the installation could not be started");
    } else {
        std::printf("installation ended: result %ld, %d %%\n", static_cast<long>(state.lastResult),
                    static_cast<int>(service.GetDownloadProgress()));
    }
    return 0;
}
