/* SPDX-License-Identifier: MIT */
// The latest purchase's installation, attempt by attempt: what VornService_GetInstallation
// tells and VornService_InstallAgain retries. Each attempt reports through a callback
// address of its own (the purchase library's callback carries nothing that says which
// attempt a record belongs to), taken round-robin from a fixed table.
#pragma once

#include "VornService.h"

namespace vorn::service {

// How many attempts keep callback addresses of their own before one is reused.
inline constexpr uint32_t kAttemptCallbacks = 64;

// An attempt: its number, which names its record, and what its worker hands to
// Vorn_Install.
struct Attempt {
    uint32_t serial;
    Vorn_ProgressCallback callback;
    uint32_t itemId;
    bool first;  // the purchase's own installation, which VornService_InstallState counts
};

// A purchase of `item` went through: its first attempt begins.
Attempt BeginPurchasedInstallation(const Vorn_Item* item);

// A new attempt for the latest purchase's item, when its latest attempt stopped or never
// started and nothing else of the process installs; else false. Of racing callers only one
// gets one.
bool BeginAnotherAttempt(Attempt* attempt);

// What attempt `serial`'s worker hands to Vorn_Install.
Attempt AttemptOf(uint32_t serial);

// The attempt's worker could not be started.
void AttemptNotStarted(uint32_t serial);

// The attempt's Vorn_Install returned `result`.
void AttemptReturned(uint32_t serial, Vorn_Result result);

// One consistent snapshot of the latest purchase's installation (its `size` left to the
// caller).
void ReadInstallation(VornService_Installation* out);

}  // namespace vorn::service
