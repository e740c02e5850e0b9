/* SPDX-License-Identifier: MIT */
// The console progress bar: redrawn in place on a terminal, one line per change otherwise.
#pragma once

#include <cstdint>

namespace vorn::demo {

class ProgressView {
public:
    ProgressView();
    // Shows `percent` if it differs from what is shown.
    void Show(int32_t percent);
    // Ends the bar's line, so that what follows starts on a new one.
    void Finish();

private:
    bool terminal_;
    bool shown_ = false;
    int32_t last_ = 0;
};

}  // namespace vorn::demo
