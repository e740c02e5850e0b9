// SPDX-License-Identifier: MIT
#include "outcome_text.h"

namespace vorn::demo {

// Turns result codes into sentences for the user and into the stage that steers a host's polling.
// The functions keep no state and work from their arguments alone, so a host can call them on each
// tick. ReferenceHost takes its wording from here after an offer query or a refused purchase, then
// lets StageOf decide when InstallationText's sentence is final. Unknown purchase outcomes and
// installation states are worded with their number.
std::wstring PurchaseText(int32_t outcome, Vorn_Result storeResult) {
    switch (outcome) {
    case VORN_PURCHASE_BOUGHT:
    case VORN_PURCHASE_BOUGHT_NOT_INSTALLING:
        return L"";
    case VORN_PURCHASE_DECLINED:
        return L"The store said no to the purchase (code " + std::to_wstring(storeResult) + L").";
    case VORN_PURCHASE_ALREADY_RUNNING:
        return L"A purchase is already in progress.";
    case VORN_PURCHASE_BAD_OWNER:
        return L"The purchase could not be started.";  // the player passed a window of another thread
    case VORN_PURCHASE_NO_STORE:
        return L"The upgrade store is not available on this computer.";
    case VORN_PURCHASE_NO_OFFER:
        return L"No upgrade is available right now.";
    default:
        return L"The purchase ended in an unknown way (" + std::to_wstring(outcome) + L").";
    }
}

// The load error comes first, since without a store the catalog's code says nothing. A
// catalogResult of 5 with no load error gives "(code 5)".
std::wstring NoOfferText(uint32_t storeLoadError, Vorn_Result catalogResult) {
    if (storeLoadError != 0) {
        return L"The upgrade store is not available on this computer.";
    }
    if (catalogResult != VORN_OK) {
        return L"The upgrade store could not be reached (code " + std::to_wstring(catalogResult) +
               L"). Please try again later.";
    }
    return L"No upgrade is available right now.";
}

// States not listed, such as running, finishing or unknown ones, count as going, so a host keeps
// polling.
Stage StageOf(const VornService_Installation& installation, uint32_t quietMs) {
    switch (installation.state) {
    case VORN_INSTALL_INSTALLED:
        return Stage::kInstalled;
    case VORN_INSTALL_NOT_STARTED:
        return Stage::kStopped;  // nothing runs that could change it
    case VORN_INSTALL_STOPPED:
        // With quietMs at 2000, a stop 1999 ms after the last event is still going; at 2000 it is
        // final.
        return installation.msSinceLastEvent >= quietMs ? Stage::kStopped : Stage::kGoing;
    default:
        return Stage::kGoing;
    }
}

// Words the state without regard to how long it has lasted, so a fresh stop already reads as
// stopped; Poll asks StageOf first for that reason.
std::wstring InstallationText(const VornService_Installation& installation) {
    const std::wstring percent = std::to_wstring(installation.percent) + L" %";
    switch (installation.state) {
    case VORN_INSTALL_NONE:
        return L"Nothing is being installed.";
    case VORN_INSTALL_RUNNING:
        return L"Installing the upgrade... " + percent;
    case VORN_INSTALL_FINISHING:
        return L"Finishing the installation...";
    case VORN_INSTALL_INSTALLED:
        return L"The upgrade is installed.";
    case VORN_INSTALL_STOPPED:
        return L"The installation stopped at " + percent + L".";
    case VORN_INSTALL_NOT_STARTED:
        return L"The installation could not start.";
    default:
        return L"The installation is in an unknown state (" + std::to_wstring(installation.state) + L").";
    }
}

}  // namespace vorn::demo
