// The scenario that the simulator serves under any other: a few categories, several
// upgrade items (most of which must lose), a discounted price and extra properties, and an
// installation of twenty steps of 100 ms on the caller's thread. A scenario file, and then
// the in-process control, change it from there.
#pragma once

#include <memory>

#include "scenario.h"

namespace vorn::simulator {

// A new copy of the sample, whose installation pauses VORN_SIMULATOR_STEP_MS between steps
// when that is set (VORN_STANDIN_STEP_MS, its name of 1.1, is still read through 1.x).
std::unique_ptr<Scenario> SampleScenario();

}  // namespace vorn::simulator
