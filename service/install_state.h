/* SPDX-License-Identifier: MIT */
// What the DLL knows of this process's installations, kept in module-wide atomics so that
// any thread reads one consistent snapshot without waiting for the writers.
#pragma once

#include "VornService.h"

namespace vorn::service {

// A purchase went through and its installation is about to start: one more purchase, one
// more running.
void CountInstallStarting();

// The worker of a starting installation could not be started.
void CountInstallNotStarted();

// Vorn_Install returned `result`.
void CountInstallEnded(Vorn_Result result);

// A retry's Vorn_Install returned `result`: the last result, counted nowhere else.
void CountRetryEnded(Vorn_Result result);

// One snapshot, `size` set; purchases == running + ended + notStarted in it.
VornService_InstallState ReadInstallState();

}  // namespace vorn::service
