/* SPDX-License-Identifier: MIT */
/*
 * VornSimulator.h - the in-process control of the store simulator: a Vorn.dll of our own
 * that the tests, the demo and a host's developers load in place of the closed purchase
 * library. It is not for shipping, and says so: its version resource's FileDescription is
 * "Store simulator - not for shipping", and its first call (of an entry point or of this
 * control) writes that line to the debugger.
 *
 * The simulator serves whatever catalog it is given, for the life of the process, and
 * records how it was called. Everything here is for the process that loaded it. It stays
 * loaded from its first load until the process ends (VORN_SIMULATOR_NO_PIN=1 in the
 * environment leaves it free to unload, for tests of its users' own keeping).
 *
 * Without code, a scenario file sets the same state (the package's doc/simulator.md has
 * the format): the file that VORN_SIMULATOR_SCENARIO names, else Vorn.scenario.json beside the
 * DLL. One that cannot be read serves nothing (Vorn_GetItems and Vorn_Buy yield 1, with no
 * catalog) and says why in one line, in the trace and in the debugger's output. With
 * neither, and no call of this control, each purchase asks in the simulator's dialog.
 * VORN_SIMULATOR_TRACE names a file to which every call and callback is appended as one
 * JSON line (doc/simulator.md has its fields); a line that another process's hold of the trace
 * kept out goes to a side file of its own process beside it, and a reader reads both.
 *
 * Until told otherwise it serves a sample catalog (a few categories, several upgrade
 * items of which "Quillo Pro 12" wins, a discounted price, extra properties; its offer's
 * values are in sample_offer.h) and installs in twenty steps of 100 ms on the installing
 * thread, as the demo shows it. The environment variable VORN_SIMULATOR_STEP_MS, read at
 * the simulator's first call, sets another pause between the steps (whole milliseconds,
 * 0 for none, up to 60000), for tests that run a host against the sample without waiting
 * for it; a value out of range or not a number, and likewise for VORN_SIMULATOR_TIME_SCALE,
 * is refused as a scenario that cannot be read is. VornSimulator_Reset empties both, for
 * tests that set up their own.
 */
#ifndef VORN_SIMULATOR_H
#define VORN_SIMULATOR_H

#include "Vorn.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum VornSimulator_Entry {
    VORN_SIMULATOR_GET_ITEMS,
    VORN_SIMULATOR_BUY,
    VORN_SIMULATOR_INSTALL,
    VORN_SIMULATOR_INITIALIZE,
    VORN_SIMULATOR_UNINITIALIZE,
    VORN_SIMULATOR_ENTRY_COUNT
} VornSimulator_Entry;

/* The arguments of the last Vorn_Buy call. */
typedef struct VornSimulator_BuyCall {
    void* owner;
    uint32_t itemId;
    uint32_t reserved;
} VornSimulator_BuyCall;

/* Where the scripted Vorn_Install calls the progress callback. */
typedef enum VornSimulator_InstallThread {
    VORN_SIMULATOR_ON_CALLER,        /* on the thread that called Vorn_Install */
    VORN_SIMULATOR_ON_OWN_THREAD,    /* on a thread of the simulator's; Vorn_Install waits for it */
    VORN_SIMULATOR_AFTER_RETURN      /* on a thread of the simulator's, after Vorn_Install returned */
} VornSimulator_InstallThread;

/* What Vorn_Install does: optionally wait for VornSimulator_ReleaseInstalls, then call the
 * callback once per record, in order (a null entry passes a null record), pausing
 * `stepDelayMs` before each; it returns `result`. */
typedef struct VornSimulator_InstallScript {
    const Vorn_Progress* const* records;
    uint32_t recordCount;
    VornSimulator_InstallThread thread;
    bool waitForRelease;
    uint32_t stepDelayMs;
    Vorn_Result result;
} VornSimulator_InstallScript;

/* The arguments of the last Vorn_Install call, and the threads involved. */
typedef struct VornSimulator_InstallCall {
    uint32_t itemId;
    wchar_t kind[32]; /* a copy of the text, cut to 31 code units; empty when null */
    bool kindWasNull;
    uint32_t reserved[3];
    Vorn_ProgressCallback callback;
    void* scratch;
    uint32_t callerThreadId;
    uint32_t callbackThreadId; /* of the last callback made; 0 before the first */
} VornSimulator_InstallCall;

/* Forgets the catalog, the results and the calls counted so far. */
VORN_API void __cdecl VornSimulator_Reset(void);

/* From now on Vorn_GetItems stores `root` (which may be null) and yields `result`. The
 * catalog must stay valid for as long as anything may read it. */
VORN_API void __cdecl VornSimulator_SetCatalog(const Vorn_CategoryNode* root, Vorn_Result result);

/* From now on Vorn_GetItems serves the catalog in the JSON file `path` (the format is
 * described in the package's doc/simulator.md) and yields 0. False when the file cannot be read or is not
 * such a catalog: `error` then receives one line in UTF-8 naming the file, the place in it
 * and what is wrong, and the catalog served stays as it was. */
VORN_API bool __cdecl VornSimulator_LoadCatalogFile(const wchar_t* path, char* error,
                                                  uint32_t errorSize);

/* From now on Vorn_Buy yields `result` (0 unless set). */
VORN_API void __cdecl VornSimulator_SetBuyResult(Vorn_Result result);

/* From now on Vorn_Buy takes `delayMs` before it returns, pumping the calling thread's
 * messages meanwhile as a purchase dialog does: the host's window procedures run inside
 * it (0 unless set: it returns at once). */
VORN_API void __cdecl VornSimulator_SetBuyDelay(uint32_t delayMs);

/* Since 1.3.0. From now on Vorn_Buy, after its delay and dialog, raises the Win32 exception
 * `code` with RaiseException (no arguments, continuable) instead of returning, as a library
 * that fails by an exception would; its trace line, written first, says "raised". 0 (the
 * default) returns. A host that catches it with an SEH frame of its own unwinds the
 * purchase: the DLL's next purchase from the same frame must still go through. */
VORN_API void __cdecl VornSimulator_SetBuyRaise(uint32_t code);

/* Since 1.2.0. From now on Vorn_Buy shows the simulator's modal purchase dialog (`modal`
 * true) or none; Cancel in it yields `cancelResult`. A scenario's "dialog" and
 * "cancelResult". */
VORN_API void __cdecl VornSimulator_SetBuyDialog(bool modal, Vorn_Result cancelResult);

/* Since 1.2.0. From now on each Vorn_GetItems blocks its caller for `delayMs`, pumping
 * nothing, as a slow store would. A scenario's "getItemsDelayMs". */
VORN_API void __cdecl VornSimulator_SetGetItemsDelay(uint32_t delayMs);

/* Since 1.2.0. The installation script in force stops after `records` progress records,
 * as an installation that fails part-way (UINT32_MAX: never). A scenario's "stopAfter";
 * VornSimulator_SetInstallScript sets it back to never. */
VORN_API void __cdecl VornSimulator_SetInstallStopAfter(uint32_t records);

/* Since 1.3.0. With `hold`, the installation script in force makes its records and then
 * waits for VornSimulator_ReleaseInstalls before Vorn_Install returns, as a library that
 * finishes its work after its last record does. VornSimulator_SetInstallScript sets it back
 * to false. */
VORN_API void __cdecl VornSimulator_SetInstallReturnHold(bool hold);

/* At process exit, once the DLLs that use the simulator have gone, writes its call counts
 * to the file `path` (replaced), one line per entry point: "Vorn_GetItems 2" and so on.
 * The last path given counts; null writes nothing. */
VORN_API void __cdecl VornSimulator_WriteCallCountsAtExit(const wchar_t* path);

/* From now on Vorn_Install follows `script`, which is copied; null makes it return at
 * once without calling back (the default). */
VORN_API void __cdecl VornSimulator_SetInstallScript(const VornSimulator_InstallScript* script);

/* Lets every waiting and every later scripted installation go on, until the next reset. */
VORN_API void __cdecl VornSimulator_ReleaseInstalls(void);

/* Waits until `entry` has been called at least `count` times; false on time-out. */
VORN_API bool __cdecl VornSimulator_WaitForCalls(VornSimulator_Entry entry, uint32_t count,
                                               uint32_t timeoutMs);

/* Waits until `count` scripted installations have made all their callbacks; false on
 * time-out. */
VORN_API bool __cdecl VornSimulator_WaitForInstallsDone(uint32_t count, uint32_t timeoutMs);

/* How many progress callbacks returned false. */
VORN_API uint32_t __cdecl VornSimulator_FalseCallbackCount(void);

/* Copies the last Vorn_Install call into *out; false when there was none. */
VORN_API bool __cdecl VornSimulator_LastInstall(VornSimulator_InstallCall* out);

/* How often an entry point has been called since load or the last reset. */
VORN_API uint32_t __cdecl VornSimulator_CallCount(VornSimulator_Entry entry);

/* Copies the arguments of the last Vorn_Buy call into *out; false when there was none. */
VORN_API bool __cdecl VornSimulator_LastBuy(VornSimulator_BuyCall* out);

#ifdef __cplusplus
}
#endif

#endif /* VORN_SIMULATOR_H */
