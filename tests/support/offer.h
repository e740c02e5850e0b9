/* SPDX-License-Identifier: MIT */
// The simulator set up for purchase tests: one offer to buy, and scripted installations.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "VornSimulator.h"
#include "catalog_builder.h"

namespace vorn::test {

// The id of the item that OneOffer's catalog offers.
inline constexpr uint32_t kOfferId = 0xC0FFEE;

// A catalog whose only upgrade is "Quillo Pro 12", item kOfferId; lives for the process.
const vorn::simulator::Catalog& OneOffer();

// Serves OneOffer() from the simulator.
void ServeOneOffer();

// Installations that call back with `records` (a null entry passes a null record) on the
// given thread, once released when `blocked`, and then return `result`.
void ScriptInstall(const std::vector<std::optional<Vorn_Progress>>& records,
                   VornSimulator_InstallThread thread = VORN_SIMULATOR_ON_CALLER,
                   bool blocked = false, Vorn_Result result = VORN_OK);

}  // namespace vorn::test
