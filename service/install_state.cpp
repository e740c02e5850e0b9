// SPDX-License-Identifier: MIT
#include "install_state.h"

#include <atomic>

namespace vorn::service {
namespace {

// A sequence lock: writers, one at a time, make the sequence odd while they change the
// fields and even again after; a reader retries until it read the fields between two
// equal even values. Readers never block the writers nor each other.
SRWLOCK g_writers = SRWLOCK_INIT;
std::atomic<uint32_t> g_sequence{0};
std::atomic<uint32_t> g_purchases{0};
std::atomic<uint32_t> g_running{0};
std::atomic<uint32_t> g_ended{0};
std::atomic<uint32_t> g_notStarted{0};
std::atomic<Vorn_Result> g_lastResult{0};

template <typename Change>
void Write(Change change) {
    AcquireSRWLockExclusive(&g_writers);
    const uint32_t sequence = g_sequence.load(std::memory_order_relaxed);
    g_sequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    change();
    g_sequence.store(sequence + 2, std::memory_order_release);
    ReleaseSRWLockExclusive(&g_writers);
}

void Add(std::atomic<uint32_t>& counter, uint32_t amount) {
    counter.store(counter.load(std::memory_order_relaxed) + amount, std::memory_order_relaxed);
}

}  // namespace

void CountInstallStarting() {
    Write([] {
        Add(g_purchases, 1);
        Add(g_running, 1);
    });
}

void CountInstallNotStarted() {
    Write([] {
        Add(g_running, UINT32_MAX);  // minus one
        Add(g_notStarted, 1);
    });
}

void CountInstallEnded(Vorn_Result result) {
    Write([result] {
        g_lastResult.store(result, std::memory_order_relaxed);
        Add(g_running, UINT32_MAX);
        Add(g_ended, 1);
    });
}

void CountRetryEnded(Vorn_Result result) {
    Write([result] { g_lastResult.store(result, std::memory_order_relaxed); });
}

VornService_InstallState ReadInstallState() {
    VornService_InstallState state = {};
    state.size = sizeof(state);
    for (uint32_t tries = 1;; ++tries) {
        const uint32_t before = g_sequence.load(std::memory_order_acquire);
        state.purchases = g_purchases.load(std::memory_order_relaxed);
        state.running = g_running.load(std::memory_order_relaxed);
        state.ended = g_ended.load(std::memory_order_relaxed);
        state.notStarted = g_notStarted.load(std::memory_order_relaxed);
        state.lastResult = g_lastResult.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (before % 2 == 0 && g_sequence.load(std::memory_order_relaxed) == before) {
            return state;
        }
        if (tries % 64 == 0) {
            SwitchToThread();  // a writer was preempted inside its change
        }
    }
}

}  // namespace vorn::service
