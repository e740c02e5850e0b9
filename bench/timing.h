// Wall-clock timing for the benchmarks.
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

inline double Median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0 : samples[samples.size() / 2];
}

}  // namespace vorn::bench
