/* SPDX-License-Identifier: MIT */
// Threads released together, for tests of racing first calls.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

namespace vorn::test {

// Runs `body(index)` on `count` threads released together, and waits for them all.
template <typename Body>
void RaceThreads(int count, Body body) {
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < count; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            body(t);
        });
    }
    go.store(true);
    for (std::thread& thread : threads) {
        thread.join();
    }
}

}  // namespace vorn::test
