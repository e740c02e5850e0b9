// SPDX-License-Identifier: MIT
// A host of the class, built through the installed headers and import library: shows the
// upgrade offer through the class, buys it and follows its installation through the C
// functions that 1.3 added (the class has no members for them). It says what the C
// example host says, and takes its `--try-again N`, so that one table of scenarios checks
// them both.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "VornService.h"

namespace {

constexpr uint32_t kQuietMs = 2000;  // a late record may still complete a stopped installation

// What VornService_Purchase did, worded, for the outcomes that start no installation.
std::string PurchaseText(int32_t outcome, Vorn_Result code) {
    switch (outcome) {
    case VORN_PURCHASE_DECLINED: return "the store said no (code " + std::to_string(code) + ")";
    case VORN_PURCHASE_ALREADY_RUNNING: return "a purchase is running already";
    case VORN_PURCHASE_BAD_OWNER: return "the owner is not a window of this thread";
    case VORN_PURCHASE_NO_STORE: return "no store (Vorn.dll could not be loaded)";
    case VORN_PURCHASE_NO_OFFER: return "no upgrade offer";
    default: return "unknown purchase outcome " + std::to_string(outcome);
    }
}

std::string WhyNoOffer(Vorn_Result catalog) {
    if (catalog == VORN_SERVICE_E_NO_STORE) {
        return "no store (Vorn.dll could not be loaded)";
    }
    return catalog != VORN_OK ? "the store answered with an error (code " + std::to_string(catalog) + ")"
                              : "no upgrade offer";
}

// True while the installation may still change by itself.
bool Unsettled(const VornService_Installation& now) {
    return now.state == VORN_INSTALL_RUNNING || now.state == VORN_INSTALL_FINISHING ||
           (now.state == VORN_INSTALL_STOPPED && now.msSinceLastEvent < kQuietMs);
}

void FollowInstallation(int tryAgain) {
    for (;;) {
        VornService_Installation now;
        do {
            Sleep(500);  // a GUI host polls on a timer instead
            now = vorn::c::Installation();
            if (now.state == VORN_INSTALL_RUNNING || now.state == VORN_INSTALL_FINISHING) {
                std::printf("installing: %d %%\n", static_cast<int>(now.percent));
            }
        } while (Unsettled(now));
        if (now.state == VORN_INSTALL_INSTALLED) {
            std::printf("installed: result %ld, %d %%\n", static_cast<long>(now.result),
                        static_cast<int>(now.percent));
            return;
        }
        if (now.state == VORN_INSTALL_NOT_STARTED) {
            std::puts("the installation could not be started");
        } else {
            std::printf("stopped at %d %% (result %ld)\n", static_cast<int>(now.percent),
                        static_cast<long>(now.result));
        }
        if (tryAgain-- <= 0) {
            std::puts("the installation can be tried again");
            return;
        }
        std::puts("trying again");
        if (!VornService_InstallAgain()) {
            std::puts("it could not be tried again");
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 1 && (argc != 3 || std::strcmp(argv[1], "--try-again") != 0)) {
        std::puts("usage: my_player [--try-again N]");
        return 2;
    }
    VornService& service = VornService::Instance();
    if (service.InitVorn() != 200 || !IsNoUpsell()) {
        std::puts("consumer: unexpected edition");
        return 1;
    }
    const wchar_t* title = service.GetValue(L"title");
    if (title == nullptr) {
        std::puts(WhyNoOffer(VornService_GetCatalogResult()).c_str());
        return 0;
    }
    const std::wstring price = service.GetPrice();
    std::printf("consumer: offer %ls at %ls\n", title, price.c_str());
    std::printf("offer at %ls\n", price.c_str());
    Vorn_Result code = VORN_OK;
    const int32_t outcome = VornService_Purchase(nullptr, &code);  // a real host passes its main window
    if (outcome != VORN_PURCHASE_BOUGHT && outcome != VORN_PURCHASE_BOUGHT_NOT_INSTALLING) {
        std::puts(PurchaseText(outcome, code).c_str());
        return 0;
    }
    std::puts("bought");
    FollowInstallation(argc == 3 ? std::atoi(argv[2]) : 0);
    return 0;
}
