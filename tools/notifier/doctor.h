/* SPDX-License-Identifier: MIT */
// vorn-notify --doctor: why notifications do or do not arrive, one finding a line, each
// with what to do about it.
#pragma once

namespace vorn::notifier {

// How long a window's thread may take to answer before it counts as not responding.
inline constexpr unsigned kRespondMs = 500;

// Prints the findings and returns the exit code: 0 when a notification reaches a live
// window whose thread responds, 3 when it reaches a live window whose thread does not
// (the messages wait in its queue), 1 when no live window can be reached (also when the
// window is destroyed while it looks).
int Doctor();

}  // namespace vorn::notifier
