// SPDX-License-Identifier: MIT
#include "progress_view.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace vorn::demo {
namespace {

// Prints progress as a bar that overwrites itself after a carriage return on a console, or as
// separate lines when output is redirected.
constexpr int kWidth = 30;

bool StdoutIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

std::string Bar(int32_t percent) {
    // The percentage is not clamped by the library; the bar is.
    const int filled = std::clamp(percent, 0, 100) * kWidth / 100;
    return "[" + std::string(filled, '#') + std::string(kWidth - filled, '.') + "]";
}

}  // namespace

ProgressView::ProgressView() : terminal_(StdoutIsTerminal()) {}

void ProgressView::Show(int32_t percent) {
    // last_ starts at 0, so shown_ is what lets a first 0 % through.
    if (shown_ && percent == last_) {
        return;
    }
    std::printf(terminal_ ? "\rprogress: %4d %% %s" : "progress: %4d %% %s\n", percent,
                Bar(percent).c_str());
    std::fflush(stdout);
    shown_ = true;
    last_ = percent;
}

void ProgressView::Finish() {
    if (terminal_ && shown_) {
        std::fputc('\n', stdout);
    }
    shown_ = false;
}

}  // namespace vorn::demo
