/* SPDX-License-Identifier: MIT */
/* Entry points of a Vorn.dll that has no catalog, for the store variants of the tests:
 * Vorn_GetItems leaves the root as it is, Vorn_Buy answers `buy`, and the rest do nothing.
 * Vorn_Install is each variant's own (one lacks it). */
#pragma once

#include <stdint.h>

#define STORE_EXPORT __declspec(dllexport)

#define STORE_STUB_ENTRY_POINTS(buy)                                                      \
    STORE_EXPORT int32_t __cdecl Vorn_GetItems(const void** out) {                        \
        (void)out;                                                                        \
        return 0;                                                                         \
    }                                                                                     \
    STORE_EXPORT int32_t __cdecl Vorn_Buy(void* owner, uint32_t item, uint32_t reserved) { \
        (void)owner;                                                                      \
        (void)item;                                                                       \
        (void)reserved;                                                                   \
        return (buy);                                                                     \
    }                                                                                     \
    STORE_EXPORT int32_t __cdecl Vorn_Initialize(void) { return 0; }                       \
    STORE_EXPORT void __cdecl Vorn_Uninitialize(void) {}
