/* SPDX-License-Identifier: MIT */
/*
 * Vorn.h - the purchase library (Vorn.dll) as VornService.dll uses it.
 *
 * Vorn.dll is a closed library; these declarations cover only the entry points and the
 * record fields that VornService.dll relies on. The layouts are those of the 32-bit
 * library: every pointer and count is 4 bytes, little-endian. Bytes of a record that are
 * not named here are reserved: this module never reads them.
 *
 * Catalog memory belongs to Vorn.dll and stays valid and unchanged for the rest of the
 * process once Vorn_GetItems has handed it out; it is never freed by its readers.
 */
#ifndef VORN_H
#define VORN_H

#include <stddef.h>
#include <stdint.h>

#if !defined(_M_IX86) && !defined(__i386__)
#error "Vorn.dll is a 32-bit x86 library: build for 32-bit x86 (i686, Win32)."
#endif
#ifndef __cplusplus
#include <stdbool.h>
#endif

/* How the entry points are declared: imported from Vorn.dll, unless the module that
 * includes this defines VORN_API first. */
#ifndef VORN_API
#define VORN_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The library's 32-bit result code. 0 means success for Vorn_Buy; other values are the
 * library's own and are passed through unchanged. */
typedef int32_t Vorn_Result;
#define VORN_OK ((Vorn_Result)0)

/* A property of an item: both texts NUL-terminated UTF-16. */
typedef struct Vorn_Property {
    const wchar_t* key;
    const wchar_t* value;
} Vorn_Property;

/* One purchasable item. The prices and the property array may be null. */
typedef struct Vorn_Item {
    uint32_t id; /* handed back to Vorn_Buy and Vorn_Install */
    uint8_t reserved4[28];
    const wchar_t* originalPrice;
    const wchar_t* currentPrice;
    const Vorn_Property* properties;
    uint32_t propertyCount;
} Vorn_Item;

/* One category: a name and an array of item pointers, which may be null. */
typedef struct Vorn_Category {
    const wchar_t* name;
    uint8_t reserved4[8];
    const Vorn_Item* const* items;
    uint32_t itemCount;
    uint8_t reserved20[8];
} Vorn_Category;

/* The catalog root: a contiguous array of categories, which may be null. */
typedef struct Vorn_CategoryNode {
    uint8_t reserved0[20];
    const Vorn_Category* categories;
    uint32_t categoryCount;
} Vorn_CategoryNode;

/* What the library reports to the progress callback while it installs. */
typedef struct Vorn_Progress {
    uint32_t done;
    uint32_t total;
} Vorn_Progress;

/* Called by Vorn_Install, on any thread, as the work advances. `first` and `third` are
 * the library's own; `progress` may be null. */
typedef bool(__cdecl* Vorn_ProgressCallback)(void* first, const Vorn_Progress* progress,
                                             void* third);

/* Stores the catalog root into *out, or leaves it as it is when there is none. */
VORN_API Vorn_Result __cdecl Vorn_GetItems(const Vorn_CategoryNode** out);

/* Runs the purchase of an item with `owner` as the parent window of its dialogs and
 * returns when it is over: 0 when it went through. `reserved` is passed as 0. */
VORN_API Vorn_Result __cdecl Vorn_Buy(void* owner, uint32_t itemId, uint32_t reserved);

/* Downloads and installs a purchased item, calling `callback` as it goes, and returns when
 * done. `reserved1..3` are passed as 0; `scratch` is 8 bytes of the caller's, 8-aligned. */
VORN_API Vorn_Result __cdecl Vorn_Install(uint32_t itemId, const wchar_t* kind,
                                          uint32_t reserved1, uint32_t reserved2,
                                          uint32_t reserved3, Vorn_ProgressCallback callback,
                                          void* scratch);

VORN_API Vorn_Result __cdecl Vorn_Initialize(void);
VORN_API void __cdecl Vorn_Uninitialize(void);

/* The entry points above, in the order of Vorn.dll's export table, each as X(name, needed):
 * needed is 1 for those VornService.dll calls (it uses none of a Vorn.dll that lacks one)
 * and 0 for Vorn_Initialize, which it never calls. The one list of them: the import
 * library's definition is made from it, VornService.dll binds by it, and the build holds
 * these declarations and the simulator's exports to it. */
#define VORN_ENTRY_POINTS(X) \
    X(Vorn_GetItems, 1)      \
    X(Vorn_Buy, 1)           \
    X(Vorn_Install, 1)       \
    X(Vorn_Initialize, 0)    \
    X(Vorn_Uninitialize, 1)

#ifdef __cplusplus
}
#endif

/* The layout of the 32-bit library; a 64-bit build has no such library to talk to. */
#if UINTPTR_MAX == 0xFFFFFFFFu
#if defined(__cplusplus)
#define VORN_LAYOUT_ASSERT(cond) static_assert(cond, #cond)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define VORN_LAYOUT_ASSERT(cond) _Static_assert(cond, #cond)
#else
/* C99 has no static assertion: an array type of negative size fails the same way. */
#define VORN_LAYOUT_GLUE(a, b) a##b
#define VORN_LAYOUT_NAME(line) VORN_LAYOUT_GLUE(Vorn_LayoutCheck, line)
#define VORN_LAYOUT_ASSERT(cond) typedef char VORN_LAYOUT_NAME(__LINE__)[(cond) ? 1 : -1]
#endif
VORN_LAYOUT_ASSERT(sizeof(Vorn_Result) == 4);
VORN_LAYOUT_ASSERT(offsetof(Vorn_CategoryNode, categories) == 20);
VORN_LAYOUT_ASSERT(offsetof(Vorn_CategoryNode, categoryCount) == 24);
VORN_LAYOUT_ASSERT(sizeof(Vorn_Category) == 28);
VORN_LAYOUT_ASSERT(offsetof(Vorn_Category, name) == 0);
VORN_LAYOUT_ASSERT(offsetof(Vorn_Category, items) == 12);
VORN_LAYOUT_ASSERT(offsetof(Vorn_Category, itemCount) == 16);
VORN_LAYOUT_ASSERT(offsetof(Vorn_Item, id) == 0);
VORN_LAYOUT_ASSERT(offsetof(Vorn_Item, originalPrice) == 32);
VORN_LAYOUT_ASSERT(offsetof(Vorn_Item, currentPrice) == 36);
VORN_LAYOUT_ASSERT(offsetof(Vorn_Item, properties) == 40);
VORN_LAYOUT_ASSERT(offsetof(Vorn_Item, propertyCount) == 44);
VORN_LAYOUT_ASSERT(sizeof(Vorn_Property) == 8);
VORN_LAYOUT_ASSERT(offsetof(Vorn_Property, value) == 4);
VORN_LAYOUT_ASSERT(sizeof(Vorn_Progress) == 8);
VORN_LAYOUT_ASSERT(offsetof(Vorn_Progress, total) == 4);
VORN_LAYOUT_ASSERT(sizeof(wchar_t) == 2);
#undef VORN_LAYOUT_ASSERT
#undef VORN_LAYOUT_NAME
#undef VORN_LAYOUT_GLUE
#endif

#endif /* VORN_H */
