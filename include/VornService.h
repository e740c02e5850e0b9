/* SPDX-License-Identifier: MIT */
/*
 * VornService.h - the public interface of VornService.dll. Each call's whole contract is
 * written on its C declaration here; the class's members refer to theirs. (The guide in
 * doc/ and the bindings restate parts of it for their readers.)
 *
 * The DLL serves the upgrade offer: the newest version upgrade in the store catalog of
 * Vorn.dll, its prices and properties, its purchase and its background installation; and
 * the host link: the host's window in a shared slot, and two notifications to it. Its
 * interfaces:
 *   - the flat exports of the host link and the edition query (C), over the shared slot
 *     and this process's count of notifications;
 *   - the C interface of the offer, VornService_* (C), for a host built with any compiler
 *     or written in any language that calls C functions in a DLL;
 *   - the C++ class VornService, exported as a whole class, for a host built with the same
 *     mingw-w64 GCC as the DLL (its std::wstring results cross the boundary); and inline
 *     wrappers over the C interface, namespace vorn::c (VornServiceWrappers.h, included
 *     here), for C++ hosts of other compilers.
 * The C interface and the class are over the one VornService object of the process: one
 * selection cache, one progress value, one installation state. The DLL is 32-bit x86 only;
 * this header refuses other targets. Every C export is __cdecl and undecorated; the
 * class's members are exported under GCC's names, and those that are not static are
 * thiscall. "Since" names the version that brought each export.
 *
 * Loading and freeing: the DLL pins itself while it loads, so FreeLibrary never unloads
 * it; it stays until the process ends, however often a host loads and frees it. What it
 * keeps for the process: one mapping handle and one 4-byte view of the shared block; once
 * a call needed them, Vorn.dll and shell32 and shlwapi (for GetVornPath); no TLS index.
 * The DLL file stays locked, and what it loaded stays loaded, until the process ends. A
 * host may call FreeLibrary at any time, also while a purchase or an installation runs. Two copies of VornService.dll loaded from two folders are two modules with two
 * states (two selections, two progress values, two event counts): a process should load
 * one.
 *
 * The store library: since 1.2.0 VornService.dll does not import Vorn.dll, so a host
 * starts and runs without it. The first call that needs it (an offer query while no offer
 * is cached, GetItems, BuyUpgrade, VornService_GetStoreLoadError, VornService_GetStorePath)
 * loads it, once for the process and on whichever thread makes that call; it is never
 * loaded from DllMain. No lock is held while it loads: threads that come meanwhile load it
 * too (the first to finish is the one used, the others let theirs go; at most four at
 * once, a fifth waits for one of them), so a thread inside a DllMain that calls the DLL
 * never waits for a thread that waits for the loader. A call that comes back into the
 * loading on the thread that loads (from a DllMain that Vorn.dll's load runs) is answered
 * at once as if there were no store, VornService_GetStoreLoadError giving
 * ERROR_POSSIBLE_DEADLOCK (1131) to that call only. Even so, make no call of this DLL from
 * a DllMain of yours: the loader lock is held there. It is looked for, each by full path, in this order: a module named
 * Vorn.dll that the process has loaded already; the folder of VornService.dll; the
 * program's folder; the system folder. The first of these that holds a file named
 * Vorn.dll is the one tried. Unlike the import table's search, the current folder and
 * PATH are never searched. A library that lacks one of the entry points Vorn_GetItems,
 * Vorn_Buy, Vorn_Install and Vorn_Uninitialize is freed again (a host's own reference
 * stays) and none of it is used. The load is tried once per process: if it fails, the
 * offer queries answer "no offer" (empty texts, null values, HasOffer 0, IsDiscounted
 * false), GetItems returns VORN_SERVICE_E_NO_STORE, and BuyUpgrade returns false, until
 * the process ends; VornService_GetStoreLoadError says why. InitVorn, IsNoUpsell,
 * GetVornPath, the progress, the installation state and the host link never need it.
 *
 * Threads and blocking. Any thread may make any call. These may wait:
 *   call                              waits for
 *   offer queries (GetPrice,          Vorn_GetItems, on each call until an offer is found
 *     GetOriginalPrice, GetValue,       and cached (IsDiscounted up to twice); the first
 *     HasOffer, IsDiscounted)           of them loads Vorn.dll
 *   GetItems                          Vorn_GetItems, each time; the first loads Vorn.dll
 *   BuyUpgrade                        the whole purchase (Vorn_Buy); it runs the calling
 *                                       thread's window procedures only as far as the
 *                                       purchase library pumps messages
 *   GetStoreLoadError, GetStorePath   the first of them loads Vorn.dll
 *   Instance()                        another thread's construction of the object
 *   GetVornPath (first call)          the one-time load of shell32 and shlwapi
 * Every other call returns without waiting.
 */
#ifndef VORNSERVICE_H
#define VORNSERVICE_H

#include <windows.h>

#include "Vorn.h"

#if !defined(_M_IX86) && !defined(__i386__)
#error "VornService.dll is a 32-bit x86 DLL, which no other kind of process can load: build this host for 32-bit x86 (i686, Win32)."
#endif

#ifdef VORNSERVICE_BUILD
/* The DLL's own build: its export table is VornService.def, which fixes every ordinal. */
#define VORNSERVICE_API
#else
#define VORNSERVICE_API __declspec(dllimport)
#endif

/*
 * The flat exports: the host link and the edition query. Exported under exactly these
 * names, undecorated, so that a host in any language finds them with GetProcAddress; all
 * are __cdecl. `bool` is one byte, read from AL; IsNoUpsell and NotifyUpgradeEvent set all
 * of EAX to 0 or 1 all the same, so a host that declares them 32-bit reads the same
 * answer. BOOL is the platform's 32-bit value.
 *
 * The host's main window handle is kept in a 4-byte block of shared memory named
 * "VornHWND" in the session's namespace of named objects: every process of the same
 * session that loads this DLL sees it, processes of other sessions do not. The block is
 * created (or opened) while the DLL loads and lives until the last process holding it
 * ends; each process maps only its 4 bytes. If it could not be created or mapped (say
 * another object of the session already has that name), SetVornHwnd does nothing and the
 * notifications post nothing.
 */
#ifdef __cplusplus
extern "C" {
#endif

/* The version of this header. The DLL's own answers VornService_GetVersion(); a host that
 * needs what this header declares refuses a DLL whose version is older. Within a major
 * version no export is removed or renumbered, and each structure of the C interface keeps
 * its size field first. */
#define VORN_SERVICE_VERSION_MAJOR 1
#define VORN_SERVICE_VERSION_MINOR 3
#define VORN_SERVICE_VERSION_PATCH 0
#define VORN_SERVICE_VERSION_STRING "1.3.0"
/* A version packed as VornService_GetVersion returns it: major << 16 | minor << 8 | patch. */
#define VORN_SERVICE_MAKE_VERSION(major, minor, patch) \
    (((uint32_t)(major) << 16) | ((uint32_t)(minor) << 8) | (uint32_t)(patch))
#define VORN_SERVICE_VERSION                                                    \
    VORN_SERVICE_MAKE_VERSION(VORN_SERVICE_VERSION_MAJOR, VORN_SERVICE_VERSION_MINOR, \
                              VORN_SERVICE_VERSION_PATCH)

/* Since 1.1.0. The DLL's version, packed as VORN_SERVICE_MAKE_VERSION packs it. For example:
 *   if (VornService_GetVersion() < VORN_SERVICE_VERSION) refuse the DLL; */
VORNSERVICE_API uint32_t __cdecl VornService_GetVersion(void);

/* The name of the shared block that holds the host window, in the session's namespace. */
#define VORN_HWND_SLOT_NAME L"VornHWND"

/* The message posted by NotifyUpgradeEvent: wParam = the event code, lParam = 0. */
#define VORN_WM_UPGRADE_EVENT 0x8059
/* The message posted by NotifyUnsupportedType: wParam = 0, lParam = 0. */
#define VORN_WM_UNSUPPORTED_TYPE 0x805A

/* Since 1.0.0. Stores `hwnd` as the host window for every process of the session. 0 and -1 (all bits
 * set) are refused and leave the stored handle as it was; the handle is not checked
 * otherwise, and the last store wins.
 * Several instances of a player share the one slot: each stores its window at start-up
 * and again whenever it becomes active (WM_ACTIVATEAPP or WM_ACTIVATE), and hands it back
 * with VornService_ClearHwnd when it closes, so that the slot holds a live window while
 * any instance runs. */
VORNSERVICE_API void __cdecl SetVornHwnd(HWND hwnd);

/* Since 1.2.0. Stores 0 in the slot only when it holds `hwnd`, in one indivisible
 * compare-and-exchange on the shared 4 bytes, so that a window another process stored
 * meanwhile stays. Returns 1 when it cleared the slot; 0 when the slot held another
 * handle, for `hwnd` 0 or -1, and when the shared block is unavailable. Call it when the
 * window closes (WM_DESTROY). */
VORNSERVICE_API int32_t __cdecl VornService_ClearHwnd(HWND hwnd);

/* Since 1.0.0. True, always: this edition has upgrade offers switched off. A player that
 * respects it hides its upgrade entry; the offer calls still work for one that goes on. */
VORNSERVICE_API bool __cdecl IsNoUpsell(void);

/* Since 1.0.0. Posts VORN_WM_UNSUPPORTED_TYPE to the stored window and returns PostMessageW's result.
 * With no window stored yet (0) the message lands in the calling thread's own queue.
 * FALSE, with nothing posted, when the shared block is unavailable. */
VORNSERVICE_API BOOL __cdecl NotifyUnsupportedType(void);

/* Since 1.0.0. Posts VORN_WM_UPGRADE_EVENT with `event` to the stored window, except for one call:
 * when this process's first call carried event 3, its second call (whatever its code) is
 * not posted. Calls are counted per process, atomically, so racing threads lose none;
 * freeing and loading the DLL again does not start the count anew.
 * Returns whether an event 3 has been notified in this process so far, this call
 * included; false, with nothing posted, when the shared block is unavailable. Posting
 * is not waited for and its failure is not reported. */
VORNSERVICE_API bool __cdecl NotifyUpgradeEvent(int32_t event);

/* Since 1.2.0. What VornService_PostUpgradeEvent and VornService_PostUnsupportedType did. */
#define VORN_POST_POSTED 0      /* posted to the window in the slot */
#define VORN_POST_DROPPED 1     /* not posted, by the rule above (upgrade events only) */
#define VORN_POST_NO_WINDOW 2   /* the slot holds 0: posted to the calling thread's queue */
#define VORN_POST_DEAD_WINDOW 3 /* the slot holds a handle that is no window */
#define VORN_POST_UNAVAILABLE 4 /* the shared block is unavailable: nothing posted */
#define VORN_POST_FAILED 5      /* the post failed otherwise (GetLastError says why) */

/* Since 1.2.0. NotifyUpgradeEvent(event) exactly (the same count, rule and message), for a
 * caller that needs to know what its own post did, however the slot changes meanwhile:
 * returns one of VORN_POST_*. */
VORNSERVICE_API int32_t __cdecl VornService_PostUpgradeEvent(int32_t event);

/* Since 1.2.0. NotifyUnsupportedType() exactly; returns one of VORN_POST_* (never
 * VORN_POST_DROPPED). */
VORNSERVICE_API int32_t __cdecl VornService_PostUnsupportedType(void);

/*
 * The C interface of the offer. Every function answers from VornService::Instance(): one
 * object, one selection cache and one progress value, whichever interface asks first.
 * Yes/no results are int32_t 0 or 1 (never a one-byte bool). Any thread may call any of
 * them at any time; BuyUpgrade blocks for the whole purchase.
 *
 * Texts: a function with (buffer, capacity) returns the text's length in UTF-16 code
 * units, without the terminating NUL. When `buffer` is not null and `capacity` exceeds
 * that length, it copies the whole text and the NUL; when `capacity` is 1..length it
 * writes an empty text (buffer[0] = 0), never a cut one; with a null `buffer` or a
 * `capacity` of 0 it writes nothing (a size query). No offer: length 0. Nothing that the
 * DLL allocates crosses the boundary.
 *
 * No function of the C interface allocates memory of its own, so none can fail or end
 * the process for want of memory: texts are measured and copied where they lie. The
 * calls they make into the system and Vorn.dll report their failures by value.
 */

/* Since 1.0.0. What the DLL knows of the installations of this process, since it first
 * loaded: it survives freeing and loading the DLL again. */
typedef struct VornService_InstallState {
    uint32_t size;          /* set by the caller to sizeof(VornService_InstallState) */
    uint32_t purchases;     /* BuyUpgrade calls in this process that went through */
    uint32_t running;       /* of their installations, those whose Vorn_Install has not returned */
    uint32_t ended;         /* those whose Vorn_Install has returned */
    uint32_t notStarted;    /* those whose worker thread could not be started */
    Vorn_Result lastResult; /* what the Vorn_Install that returned last yielded; 0 before any */
} VornService_InstallState;

/* Since 1.0.0. 200, always: this edition does not initialize the purchase library, calls
 * nothing and changes nothing. 200 is no result for the host to act on. */
VORNSERVICE_API Vorn_Result __cdecl VornService_InitVorn(void);
/* Since 1.0.0. The purchase data folder, as a text: the machine-wide application-data
 * folder followed by \Halvik\Quillo12\Vorn, with exactly one separator between them. It
 * belongs to the purchase library; nothing is created on disk and it need not exist.
 * shell32 and shlwapi are loaded from the system folder at the first call, which waits for
 * that; length 0 (the empty text) when they cannot be had. */
VORNSERVICE_API uint32_t __cdecl VornService_GetVornPath(wchar_t* buffer, uint32_t capacity);
/* Since 1.0.0. The installation progress in percent, as last stored: 0 right after a
 * purchase went through, then done * 100 / total of each progress record that Vorn_Install
 * reports (not clamped: it may pass 100; a total of 0 changes nothing), or what
 * VornService_SetDownloadProgress stored. */
VORNSERVICE_API int32_t __cdecl VornService_GetDownloadProgress(void);
/* Since 1.0.0. Stores `progress` as it is, without clamping to 0..100. */
VORNSERVICE_API void __cdecl VornService_SetDownloadProgress(int32_t progress);
/* What GetItems returns when Vorn.dll could not be loaded or lacks an entry point: the
 * HRESULT of a missing module. */
#define VORN_SERVICE_E_NO_STORE ((Vorn_Result)0x8007007E)

/* What VornService_GetItems returns for a null `out` (since 1.3.0): E_POINTER. */
#define VORN_SERVICE_E_POINTER ((Vorn_Result)0x80004003)

/* Since 1.0.0. Calls Vorn_GetItems(out) and returns its result unchanged; caches nothing.
 * The catalog is Vorn.dll's, read-only, and stays valid for the life of the process:
 * Vorn.dll is never unloaded before the process ends. Without a usable Vorn.dll:
 * VORN_SERVICE_E_NO_STORE, and *out is left as it was. Since 1.3.0 a null `out` returns
 * VORN_SERVICE_E_POINTER and calls nothing (1.0-1.2 passed the null on to Vorn_GetItems);
 * the class's GetItems members still pass it on. */
VORNSERVICE_API Vorn_Result __cdecl VornService_GetItems(Vorn_CategoryNode** out);

/* Since 1.3.0. The result of the latest Vorn_GetItems that the offer queries made, as the
 * library gave it (host calls of VornService_GetItems do not count); while no offer is
 * cached, it asks the store first, as an offer query does. VORN_SERVICE_E_NO_STORE without
 * a usable Vorn.dll. The offer queries look at the catalog, never at this result (an offer
 * found wins over any code): it lets a host tell "no offer" (HasOffer 0, this 0) from "the
 * store answered with an error" (HasOffer 0, this non-zero). */
VORNSERVICE_API Vorn_Result __cdecl VornService_GetCatalogResult(void);

/*
 * The offer: among the catalog's categories named "VersionUpgrade" (exact UTF-16 match),
 * the item whose "title" property reads as "Quillo Pro N" with the highest N above 0, the
 * first one met on a tie. Once found it is cached for the life of the process; until then
 * every offer query asks Vorn_GetItems again. No offer: empty texts, null values, 0.
 */

/* Since 1.0.0. The offer's current price text, under the text convention above; length 0
 * when there is no offer or it has no current price. */
VORNSERVICE_API uint32_t __cdecl VornService_GetPrice(wchar_t* buffer, uint32_t capacity);
/* Since 1.0.0. The offer's original (list) price text, likewise. */
VORNSERVICE_API uint32_t __cdecl VornService_GetOriginalPrice(wchar_t* buffer, uint32_t capacity);
/* Since 1.0.0. 1 when there is an offer (then cached), else 0. */
VORNSERVICE_API int32_t __cdecl VornService_HasOffer(void);
/* Since 1.0.0. 1 when both price texts are non-empty and differ in any code unit (prices
 * are texts, never numbers: 49.99 and 49.990 differ), else 0. While there is no offer it
 * asks Vorn_GetItems once for each price. */
VORNSERVICE_API int32_t __cdecl VornService_IsDiscounted(void);
/* Since 1.0.0. The value of the offer's first property whose key equals `key` (exact
 * UTF-16 comparison), as a pointer into catalog memory that stays valid for the life of
 * the process: read it, never free it. Null when there is no offer, no such property, or
 * `key` is null. The offer's title is VornService_GetValue(L"title"). */
VORNSERVICE_API const wchar_t* __cdecl VornService_GetValue(const wchar_t* key);
/* Since 1.0.0. Buys the offer and, when the purchase goes through, has it installed in the
 * background; returns 1 when the purchase went through (even if the installation's worker
 * could not be started), else 0, and then nothing else changes. It blocks for the whole
 * purchase: Vorn_Buy runs its dialogs with `owner` as their parent (pass the window that
 * shows the offer) and pumps the calling thread's messages, so the host's window
 * procedures run inside the call. A call made on a thread that is already inside a
 * purchase (from such a window procedure: a timer, a second click) returns 0 at once,
 * without calling Vorn_Buy, and counts as no purchase; purchases on different threads run
 * side by side (up to 64 at once: beyond, a call is refused so, as a nested one is). A
 * purchase that its thread left without returning (a longjmp out of such a window
 * procedure, an exception caught past it) refuses no later call from its frame or a
 * shallower one; a call from a deeper frame, before any shallower call, is refused as
 * nested. On success the progress is reset to 0 and a worker thread runs
 * Vorn_Install, whose callbacks store the percentage; VornService_GetInstallState tells
 * when and how each installation ended. The DLL is never unloaded before the process ends,
 * so a host may free it at any time, also from a window procedure that the purchase runs.
 * It takes any owner: a window of another thread that pumps no messages makes the
 * purchase wait for that thread for good (VornService_Purchase refuses such an owner). */
VORNSERVICE_API int32_t __cdecl VornService_BuyUpgrade(HWND owner);

/* Since 1.3.0. What VornService_Purchase did; never 0: compare with the names. */
#define VORN_PURCHASE_BOUGHT 1                /* bought; its installation runs */
#define VORN_PURCHASE_BOUGHT_NOT_INSTALLING 2 /* bought, but the worker could not start */
#define VORN_PURCHASE_DECLINED 3              /* Vorn_Buy returned non-zero: declined or failed */
#define VORN_PURCHASE_ALREADY_RUNNING 4       /* this thread is inside a purchase already */
#define VORN_PURCHASE_BAD_OWNER 5             /* `owner` is no window, or another thread's */
#define VORN_PURCHASE_NO_STORE 6              /* Vorn.dll cannot be had */
#define VORN_PURCHASE_NO_OFFER 7              /* the catalog holds no offer */

/* Since 1.3.0. Runs the purchase that VornService_BuyUpgrade runs, and says how it went:
 * one of VORN_PURCHASE_*. It refuses in this order: a call made on a thread that is inside
 * a purchase already (ALREADY_RUNNING: as BuyUpgrade refuses it, with the same guard, 64
 * purchases at once at most) and an owner that is no window or a window of another thread
 * (BAD_OWNER: Vorn_Buy's dialogs would wait for that thread; a null owner is accepted),
 * both before any call into the store; then no usable Vorn.dll (NO_STORE, after the one
 * load that any first call tries) and no offer (NO_OFFER, after Vorn_GetItems while no
 * offer is cached). Then Vorn_Buy runs, blocking as BuyUpgrade does: a non-zero result is
 * DECLINED (the library does not tell a "no" of the user's from a failure); zero is BOUGHT,
 * with the progress reset to 0 and the installation started on a worker thread, or
 * BOUGHT_NOT_INSTALLING when that thread could not be started. `storeResult`, which may be
 * null, receives Vorn_Buy's result whenever it was called (0 when bought) and is left as it
 * was otherwise. Both BOUGHT outcomes count as a purchase in VornService_InstallState. */
VORNSERVICE_API int32_t __cdecl VornService_Purchase(HWND owner, Vorn_Result* storeResult);

/* Since 1.2.0. Loads Vorn.dll if no call has tried yet, and says how that went: 0 when it
 * is loaded with every entry point, else the Win32 error of the attempt, for example 126
 * (ERROR_MOD_NOT_FOUND: no Vorn.dll in any folder searched, or one of its own DLLs is
 * missing), 127 (ERROR_PROC_NOT_FOUND: it lacks an entry point), 193 (ERROR_BAD_EXE_FORMAT:
 * not a 32-bit image) or 1114 (ERROR_DLL_INIT_FAILED: its initialization failed). The
 * answer never changes within a process, except that a call made while this thread itself
 * loads the library (from a DllMain, see above) gets 1131, which is never kept. */
VORNSERVICE_API uint32_t __cdecl VornService_GetStoreLoadError(void);

/* Since 1.2.0. Loads Vorn.dll likewise; the full path of the Vorn.dll in use, under the
 * text convention above; length 0 when none is loaded. */
VORNSERVICE_API uint32_t __cdecl VornService_GetStorePath(wchar_t* buffer, uint32_t capacity);
/* Since 1.0.0. Fills *state with one consistent snapshot, in which purchases == running + ended +
 * notStarted, and returns 1. Returns 0 and writes nothing when `state` is null or
 * state->size is smaller than the structure. Purchases of both interfaces count. The
 * purchase library defines no success value for Vorn_Install: lastResult is its result
 * as it is. `size` keeps the value the caller set. */
VORNSERVICE_API int32_t __cdecl VornService_GetInstallState(VornService_InstallState* state);

/* Since 1.3.0. The states of VornService_Installation, named from what the purchase library
 * reported, not from Vorn_Install's result: the library defines no success value.
 *
 * When the user closes the player: during a purchase (BuyUpgrade or VornService_Purchase
 * has not returned) defer the close until it returns, since the store's dialogs run on
 * that thread; during an installation (RUNNING or FINISHING) ask first, since the
 * installation runs on a thread of this process and ends with it; at the end of the
 * session (WM_QUERYENDSESSION, WM_ENDSESSION) let it go. The DLL keeps nothing across
 * processes: the next process starts at VORN_INSTALL_NONE, and VornService_InstallAgain
 * there has nothing to retry (the player buys, or the store's own tool installs, again). */
#define VORN_INSTALL_NONE 0        /* nothing bought in this process */
#define VORN_INSTALL_RUNNING 1     /* Vorn_Install runs, short of its total */
#define VORN_INSTALL_FINISHING 2   /* the last record has done >= total > 0; not returned yet */
#define VORN_INSTALL_INSTALLED 3   /* returned, and the last record has done >= total > 0 */
#define VORN_INSTALL_STOPPED 4     /* returned short of its total, or with no record at all */
#define VORN_INSTALL_NOT_STARTED 5 /* its worker thread could not be started */

/* Since 1.3.0. The latest installation of this process: the one that the latest purchase
 * started, and its retries (VornService_InstallAgain). */
typedef struct VornService_Installation {
    uint32_t size;             /* set by the caller to sizeof(VornService_Installation) */
    int32_t state;             /* one of VORN_INSTALL_* */
    int32_t percent;           /* done * 100 / total of the last record (not clamped); 0 before */
    uint32_t done;             /* the attempt's own last record with a total above 0 */
    uint32_t total;
    Vorn_Result result;        /* Vorn_Install's, as it is, once it returned; 0 before */
    uint32_t attempts;         /* 1 for the purchase's own installation, one more per retry */
    uint32_t msSinceLastEvent; /* since the attempt's start, its latest callback (any
                                  record, null ones too) or its return, whichever is latest */
} VornService_Installation;

/* Since 1.3.0. Fills *out with one consistent snapshot of the latest installation, state and
 * percent together, and returns 1; returns 0 and writes nothing when `out` is null or
 * out->size is below 1.3's size. A larger size (a later header's) gets these fields and
 * zeros for the rest; `size` keeps the caller's value. Each attempt reports through a
 * callback address of its own (64 in turn): a record that an older attempt's library sends
 * late may raise the purchase to INSTALLED, never lower the latest attempt's state. A
 * library that reports after Vorn_Install returned may move STOPPED to INSTALLED: offer
 * "Try again" once STOPPED has held with msSinceLastEvent past a quiet period of your
 * choosing (the sample hosts wait 2 s). The installation runs on a thread of this process
 * and dies with it: a new process starts at VORN_INSTALL_NONE. */
VORNSERVICE_API int32_t __cdecl VornService_GetInstallation(VornService_Installation* out);

/* Since 1.3.0. Runs Vorn_Install again, on a new worker thread, for the item bought in this
 * process, when its latest installation is STOPPED or NOT_STARTED and no installation of the
 * process runs; returns 1 when the worker started. Returns 0 when nothing was bought, an
 * installation runs, the latest one is INSTALLED (or FINISHING), or the worker could not be
 * started (the state is then NOT_STARTED). Of two racing calls only one starts. The
 * progress is reset to 0, as for a purchase; VornService_InstallState keeps counting the
 * purchases' first installations only, and its lastResult is that of the Vorn_Install that
 * returned last, retries included. Whether the store installs an item twice is the
 * store's: the state tells. */
VORNSERVICE_API int32_t __cdecl VornService_InstallAgain(void);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus

#include <cstddef>
#include <cstdint>
#include <string>

/* The class is for hosts built with a mingw-w64 GCC, or clang for mingw, which share the
 * DLL's C++ ABI; other compilers see the C interface and the wrappers below only. */
#if defined(__MINGW32__) && defined(__GNUC__)

#include <atomic>

/*
 * The process-wide upgrade offer service, for hosts that share the DLL's C++ ABI. Each
 * member is its C function's contract, with std::wstring and bool results.
 *
 * Allocation: the std::wstring results are allocated by the C runtime's malloc (msvcrt),
 * and the host frees them through its std::wstring, which must free into free. A host
 * that replaces the global operator new and delete, or that is built with another C
 * runtime, uses the C interface instead. Where such a string cannot be allocated, the
 * member ends the process (there is no exception to throw across the boundary).
 */
class VORNSERVICE_API VornService {
public:
    /* Since 1.0.0, as is every member. The one object of the process, shared by the host
     * and the DLL. The first call constructs it; a thread that calls during construction
     * waits and gets the same object. It is destroyed at process exit (FreeLibrary does not
     * unload the DLL). */
    static VornService& Instance();

    /* Exported with the class. With one object in the process, there is only that object
     * to copy, onto itself. */
    VornService& operator=(const VornService& other);

    /* VornService_InitVorn. */
    Vorn_Result InitVorn();

    /* VornService_GetVornPath, as a std::wstring. */
    std::wstring GetVornPath();

    /* VornService_GetDownloadProgress. */
    int32_t GetDownloadProgress();

    /* VornService_SetDownloadProgress. */
    void SetDownloadProgress(int32_t progress);

    /* VornService_GetItems, except for a null `out`, which this member passes on to
     * Vorn_GetItems as 1.0 did (the C export refuses it since 1.3.0). */
    Vorn_Result GetItems(Vorn_CategoryNode** out);
    /* The member above through a pointer to const, which is how the catalog is to be
     * read: the memory is Vorn.dll's and read-only. A null `out` is passed on likewise. */
    Vorn_Result GetItems(const Vorn_CategoryNode** out);

    /* VornService_GetPrice, as a std::wstring. */
    std::wstring GetPrice();

    /* VornService_GetOriginalPrice, as a std::wstring. */
    std::wstring GetOriginalPrice();

    /* VornService_IsDiscounted, as a bool; compared in place, it allocates nothing. */
    bool IsDiscounted();

    /* VornService_GetValue. */
    const wchar_t* GetValue(const wchar_t* key);

    /* VornService_BuyUpgrade, as a bool. */
    bool BuyUpgrade(HWND owner);

private:
    VornService();
    ~VornService();
    VornService(const VornService&) = delete;

    /* The offer, as the C interface describes it; null when there is none. */
    const Vorn_Item* _GetLatestItem();

    /* The fields are fixed by the class's layout, which hosts compiled against it share;
     * _auxText is part of it although nothing reads it. */
    const wchar_t* _titleKey;
    const wchar_t* _auxText;
    std::atomic<const Vorn_Item*> _latestItem;
    std::atomic<int32_t> _downloadProgress;

    struct Layout;  /* holds the layout's checks, which need the private fields */
    /* The DLL's C interface, which reads the cached offer; defined inside the DLL only. */
    friend struct VornServiceCInterface;
};

/* The layout that hosts compiled against this header share with the DLL: four 4-byte
 * fields in this order, 16 bytes in all. */
struct VornService::Layout {
    static_assert(sizeof(VornService) == 16, "the class's size is fixed");
    static_assert(offsetof(VornService, _titleKey) == 0, "_titleKey comes first");
    static_assert(offsetof(VornService, _auxText) == 4, "_auxText comes second");
    static_assert(offsetof(VornService, _latestItem) == 8, "_latestItem comes third");
    static_assert(offsetof(VornService, _downloadProgress) == 12, "_downloadProgress comes last");
};

#endif /* __MINGW32__ && __GNUC__ */

#include "VornServiceWrappers.h"

#endif /* __cplusplus */

#endif /* VORNSERVICE_H */
