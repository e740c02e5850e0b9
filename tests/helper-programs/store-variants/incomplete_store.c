/* SPDX-License-Identifier: MIT */
/* A Vorn.dll that lacks Vorn_Install: the DLL must use none of it. */
#include <stdint.h>

#define STORE_EXPORT __declspec(dllexport)

STORE_EXPORT int32_t __cdecl Vorn_GetItems(const void** out) {
    (void)out;
    return 0;
}
STORE_EXPORT int32_t __cdecl Vorn_Buy(void* owner, uint32_t item, uint32_t reserved) {
    (void)owner;
    (void)item;
    (void)reserved;
    return 0;
}
STORE_EXPORT int32_t __cdecl Vorn_Initialize(void) { return 0; }
STORE_EXPORT void __cdecl Vorn_Uninitialize(void) {}
