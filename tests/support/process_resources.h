/* SPDX-License-Identifier: MIT */
// What this process holds that a DLL's load could leave behind: free TLS indexes, committed
// memory, address space, handles and, under Wine, Unix file descriptors. For the tests and benchmarks of load and unload.
#pragma once

#include <cstddef>

namespace vorn::test {

struct ProcessResources {
    size_t freeTlsIndexes = 0;
    size_t committedPrivate = 0;  // bytes
    size_t largestFreeBlock = 0;  // bytes of address space
    size_t mappedViews = 0;       // bytes of address space that views of sections take
    long handles = -1;            // -1 when the system does not say
    long unixDescriptors = -1;    // under Wine, the Unix process's open files; else -1
};

// How many TLS indexes this process could still allocate. Under Wine the index that
// TlsAlloc returns next does not show a leak, so they are all taken and given back.
size_t FreeTlsIndexes();

// This process's handles, as NtQuerySystemInformation(SystemHandleInformation) counts them
// (GetProcessHandleCount answers 0 under Wine); -1 when the system does not say.
long OpenHandles();

// Under Wine, the Unix file descriptors of this process (each open handle of some kinds
// holds one, and the Unix limit then ends the process's work); -1 elsewhere.
long UnixDescriptors();

ProcessResources MeasureProcessResources();

}  // namespace vorn::test
