/* SPDX-License-Identifier: MIT */
// One-time construction that a DLL can use without the C++ runtime's thread support.
#pragma once

#include <windows.h>

#include <atomic>

namespace vorn::service {

// Gives every caller the object that the first caller's `construct` returned; callers that
// come while it runs wait for it. Constant-initialized when it is a namespace-scope object,
// so nothing is created at load and nothing is left to release at unload.
template <typename T>
class OneTime {
public:
    template <typename Construct>
    T& Get(Construct construct) {
        T* ready = ready_.load(std::memory_order_acquire);
        if (ready == nullptr) {
            AcquireSRWLockExclusive(&lock_);
            ready = ready_.load(std::memory_order_relaxed);
            if (ready == nullptr) {
                ready = construct();
                ready_.store(ready, std::memory_order_release);
            }
            ReleaseSRWLockExclusive(&lock_);
        }
        return *ready;
    }

    // The object, if a caller's construction has finished; null otherwise. Never waits.
    T* IfReady() const { return ready_.load(std::memory_order_acquire); }

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
    std::atomic<T*> ready_{nullptr};
};

}  // namespace vorn::service
