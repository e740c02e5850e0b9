// SPDX-License-Identifier: MIT
#include "outcome_text.h"

namespace vorn::demo {

std::wstring PurchaseText(int32_t outcome, Vorn_Result storeResult) {
    switch (outcome) {
    case VORN_PURCHASE_BOUGHT:
    case VORN_PURCHASE_BOUGHT_NOT_INSTALLING:
        return L"";
    case VORN_PURCHASE_DECLINED:
        return L"The store said no (code " + std::to_wstring(storeResult) + L").";
    case VORN_PURCHASE_ALREADY_RUNNING:
        return L"A purchase is running already.";
    case VORN_PURCHASE_BAD_OWNER:
        return L"The purchase was refused: its owner is not a window of this thread.";
    case VORN_PURCHASE_NO_STORE:
        return L"The store library is not available: nothing was bought.";
    case VORN_PURCHASE_NO_OFFER:
        return L"No upgrade is offered any more: nothing was bought.";
    default:
        return L"The purchase ended with the unknown outcome " + std::to_wstring(outcome) + L".";
    }
}

std::wstring NoOfferText(uint32_t storeLoadError, Vorn_Result catalogResult) {
    if (storeLoadError != 0) {
        return L"The store library is not available (error " + std::to_wstring(storeLoadError) +
               L"): no upgrade can be offered.";
    }
    if (catalogResult != VORN_OK) {
        return L"The store answered with an error (code " + std::to_wstring(catalogResult) +
               L"): no upgrade can be offered.";
    }
    return L"No upgrade is offered.";
}

Stage StageOf(const VornService_Installation& installation, uint32_t quietMs) {
    switch (installation.state) {
    case VORN_INSTALL_INSTALLED:
        return Stage::kInstalled;
    case VORN_INSTALL_NOT_STARTED:
        return Stage::kStopped;  // nothing runs that could change it
    case VORN_INSTALL_STOPPED:
        return installation.msSinceLastEvent >= quietMs ? Stage::kStopped : Stage::kGoing;
    default:
        return Stage::kGoing;
    }
}

std::wstring InstallationText(const VornService_Installation& installation) {
    const std::wstring percent = std::to_wstring(installation.percent) + L" %";
    const std::wstring result = std::to_wstring(installation.result);
    switch (installation.state) {
    case VORN_INSTALL_NONE:
        return L"Nothing is installing.";
    case VORN_INSTALL_RUNNING:
        return L"Installing... " + percent;
    case VORN_INSTALL_FINISHING:
        return L"Finishing the installation...";
    case VORN_INSTALL_INSTALLED:
        return L"Installed (result " + result + L").";
    case VORN_INSTALL_STOPPED:
        return L"The installation stopped at " + percent + L" (result " + result + L").";
    case VORN_INSTALL_NOT_STARTED:
        return L"The installation could not be started.";
    default:
        return L"The installation is in the unknown state " + std::to_wstring(installation.state) + L".";
    }
}

}  // namespace vorn::demo
