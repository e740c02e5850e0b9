// The notifications posted to the host window, with the per-process rule that drops the
// call after a first event 3.
#pragma once

#include <windows.h>

#include <cstdint>

namespace vorn::hostlink {

// Posts the unsupported-type message to the stored window; FALSE without a view.
BOOL PostUnsupportedType();

// Counts the call, posts the upgrade event unless the rule drops it, and returns the
// event-3 flag after the call; false without a view.
bool PostUpgradeEvent(int32_t event);

}  // namespace vorn::hostlink
