/*
 * VornStandin.h - control of the stand-in Vorn.dll that the tests and the demo run
 * against in place of the closed purchase library.
 *
 * The stand-in serves whatever catalog it is given, for the life of the process, and
 * records how it was called. Everything here is for the process that loaded it.
 */
#ifndef VORN_STANDIN_H
#define VORN_STANDIN_H

#include "Vorn.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum VornStandin_Entry {
    VORN_STANDIN_GET_ITEMS,
    VORN_STANDIN_BUY,
    VORN_STANDIN_INSTALL,
    VORN_STANDIN_INITIALIZE,
    VORN_STANDIN_UNINITIALIZE,
    VORN_STANDIN_ENTRY_COUNT
} VornStandin_Entry;

/* The arguments of the last Vorn_Buy call. */
typedef struct VornStandin_BuyCall {
    void* owner;
    uint32_t itemId;
    uint32_t reserved;
} VornStandin_BuyCall;

/* Forgets the catalog, the results and the calls counted so far. */
VORN_API void __cdecl VornStandin_Reset(void);

/* From now on Vorn_GetItems stores `root` (which may be null) and yields `result`. The
 * catalog must stay valid for as long as anything may read it. */
VORN_API void __cdecl VornStandin_SetCatalog(const Vorn_CategoryNode* root, Vorn_Result result);

/* From now on Vorn_Buy yields `result` (0 unless set). */
VORN_API void __cdecl VornStandin_SetBuyResult(Vorn_Result result);

/* How often an entry point has been called since load or the last reset. */
VORN_API uint32_t __cdecl VornStandin_CallCount(VornStandin_Entry entry);

/* Copies the arguments of the last Vorn_Buy call into *out; false when there was none. */
VORN_API bool __cdecl VornStandin_LastBuy(VornStandin_BuyCall* out);

#ifdef __cplusplus
}
#endif

#endif /* VORN_STANDIN_H */
