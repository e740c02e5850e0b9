/* SPDX-License-Identifier: MIT */
// Wall-clock timing and the summary of interleaved rounds, for the benchmarks.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

namespace vorn::bench {

inline double NowNs() {
    static const double nsPerTick = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return 1e9 / static_cast<double>(frequency.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * nsPerTick;
}

// Nanoseconds per call of `body`, run `calls` times in a row.
template <typename Body>
double NsPerCall(int calls, Body body) {
    const double start = NowNs();
    for (int i = 0; i < calls; ++i) {
        body();
    }
    return (NowNs() - start) / calls;
}

// The median and the range of a set of samples.
struct Summary {
    double median = 0;
    double min = 0;
    double max = 0;
};

inline Summary Summarize(std::vector<double> samples) {
    if (samples.empty()) {
        return {};
    }
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples.front(), samples.back()};
}

}  // namespace vorn::bench
