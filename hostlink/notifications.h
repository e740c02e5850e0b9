/* SPDX-License-Identifier: MIT */
// The notifications posted to the host window, with the per-process rule that drops the
// call after a first event 3.
#pragma once

#include <windows.h>

#include <cstdint>

namespace vorn::hostlink {

// Posts the unsupported-type message to the stored window; returns what happened, one of
// VORN_POST_*.
int32_t PostUnsupportedType();

// Counts the call, posts the upgrade event unless the rule drops it, and returns what
// happened, one of VORN_POST_*; `sawThree` gets the event-3 flag after the call.
int32_t PostUpgradeEvent(int32_t event, bool& sawThree);

}  // namespace vorn::hostlink
