/* SPDX-License-Identifier: MIT */
// What the sample hosts tell their user: a purchase's outcome, why there is no offer, and
// where the installation stands, each worded once from the DLL's 1.3 calls.
#pragma once

#include <cstdint>
#include <string>

#include "VornService.h"

namespace vorn::demo {

// How long a stopped installation must stay so before the hosts offer "Try again": a
// library may still report after its Vorn_Install returned.
constexpr uint32_t kQuietMs = 2000;

// What VornService_Purchase did, for the outcomes that start no installation ("The store
// said no to the purchase (code 2)."); empty for the two BOUGHT outcomes.
std::wstring PurchaseText(int32_t outcome, Vorn_Result storeResult);

// Why an offer query found nothing: no store (GetStoreLoadError's error is for details), a
// store error (with GetCatalogResult's code) or no offer.
std::wstring NoOfferText(uint32_t storeLoadError, Vorn_Result catalogResult);

// Where an installation stands, as the hosts follow it.
enum class Stage {
    kGoing,      // running, finishing, or stopped but not yet for quietMs
    kInstalled,  // the end to word as "installed"
    kStopped,    // stopped (or never started) for quietMs: offer "Try again"
};
Stage StageOf(const VornService_Installation& installation, uint32_t quietMs = kQuietMs);

// The installation in one sentence for the player's user ("The upgrade is installed.",
// "The installation stopped at 40 %."); Vorn_Install's result is for details.
std::wstring InstallationText(const VornService_Installation& installation);

}  // namespace vorn::demo
