/* SPDX-License-Identifier: MIT */
// What the offer queries learnt of the store's catalog, beside the offer itself.
#pragma once

#include "Vorn.h"

namespace vorn::service {

// The result of the latest Vorn_GetItems that an offer query made, as the library gave it;
// VORN_SERVICE_E_NO_STORE before the first (and without a usable store).
Vorn_Result CatalogResult();

}  // namespace vorn::service
