/* SPDX-License-Identifier: MIT */
// The simulator's settings from the environment, read once, at its first call. A value
// that is out of range or not a number is refused with one line naming the variable, its
// value and the range, reported as a scenario that cannot be read is (the trace and the
// debugger's output), and the simulator then serves nothing. A variable that is unset or
// empty leaves its setting as it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vorn::simulator {

// VORN_SIMULATOR_TIME_SCALE's `text`: how the scripted delays are scaled, a decimal
// number from 0 (no delays) to 100, in digits with at most one point ("0.1", "40"). Sets
// `scale` and returns the empty string, or returns the refusal and leaves it.
std::string ReadTimeScale(const std::wstring& text, double& scale);

// The `text` of VORN_SIMULATOR_STEP_MS (`variable`; VORN_STANDIN_STEP_MS, its name of 1.1,
// is still read through 1.x): the sample installation's pause between its steps, whole
// milliseconds from 0 to 60000. Sets `ms` and returns the empty string, or returns the
// refusal and leaves it.
std::string ReadStepMs(const wchar_t* variable, const std::wstring& text, std::optional<uint32_t>& ms);

struct Settings {
    double timeScale = 1.0;
    std::optional<uint32_t> stepMs;  // none: the sample's own
    std::string refusal;             // empty when every variable could be taken
};

// Both, from this process's environment.
Settings ReadSettings();

}  // namespace vorn::simulator
