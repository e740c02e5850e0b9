/* SPDX-License-Identifier: MIT */
// The scenario that the simulator serves under any other: a few categories, several
// upgrade items (most of which must lose), a discounted price and extra properties, and an
// installation of twenty steps of 100 ms on the caller's thread. A scenario file, and then
// the in-process control, change it from there.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "scenario.h"

namespace vorn::simulator {

// A new copy of the sample, whose installation pauses `stepMs` between steps (the
// environment's VORN_SIMULATOR_STEP_MS, settings.h), or 100 ms.
std::unique_ptr<Scenario> SampleScenario(std::optional<uint32_t> stepMs);

}  // namespace vorn::simulator
