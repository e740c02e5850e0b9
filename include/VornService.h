/*
 * VornService.h - the public interface of VornService.dll.
 *
 * The C++ class VornService is the upgrade offer: the newest version upgrade in the store
 * catalog of Vorn.dll, its prices and properties, its purchase and its background
 * installation. It is exported as a whole class, so a host that uses it must be built with
 * the same mingw-w64 GCC as the DLL (the std::wstring results cross the boundary).
 */
#ifndef VORNSERVICE_H
#define VORNSERVICE_H

#include <windows.h>

#include "Vorn.h"

#ifdef VORNSERVICE_BUILD
#define VORNSERVICE_API __declspec(dllexport)
#else
#define VORNSERVICE_API __declspec(dllimport)
#endif

/*
 * The flat exports: the host link and the edition query. Exported under exactly these
 * names, undecorated, so that a host in any language finds them with GetProcAddress; all
 * are __cdecl. `bool` is one byte (returned in AL); BOOL is the platform's 32-bit value.
 *
 * The host's main window handle is kept in a 4-byte block of shared memory named
 * "VornHWND" in the session's namespace of named objects: every process of the same
 * session that loads this DLL sees it, processes of other sessions do not. The block is
 * created (or opened) while the DLL loads and lives until the last process holding it
 * ends. If it could not be created or mapped (say another object of the session already
 * has that name), SetVornHwnd does nothing and the notifications post nothing.
 */
#ifdef __cplusplus
extern "C" {
#endif

/* The name of the shared block that holds the host window, in the session's namespace. */
#define VORN_HWND_SLOT_NAME L"VornHWND"

/* The message posted by NotifyUpgradeEvent: wParam = the event code, lParam = 0. */
#define VORN_WM_UPGRADE_EVENT 0x8059
/* The message posted by NotifyUnsupportedType: wParam = 0, lParam = 0. */
#define VORN_WM_UNSUPPORTED_TYPE 0x805A

/* Stores `hwnd` as the host window for every process of the session. 0 and -1 (all bits
 * set) are refused and leave the stored handle as it was; the handle is not checked
 * otherwise, and the last store wins. */
VORNSERVICE_API void __cdecl SetVornHwnd(HWND hwnd);

/* True, always: this edition has upgrade offers switched off. */
VORNSERVICE_API bool __cdecl IsNoUpsell(void);

/* Posts VORN_WM_UNSUPPORTED_TYPE to the stored window and returns PostMessageW's result.
 * With no window stored yet (0) the message lands in the calling thread's own queue.
 * FALSE, with nothing posted, when the shared block is unavailable. */
VORNSERVICE_API BOOL __cdecl NotifyUnsupportedType(void);

/* Posts VORN_WM_UPGRADE_EVENT with `event` to the stored window, except for one call:
 * when this process's first call carried event 3, its second call (whatever its code) is
 * not posted. Calls are counted per process, atomically, so racing threads lose none.
 * Returns whether an event 3 has been notified in this process so far, this call
 * included; false, with nothing posted, when the shared block is unavailable. Posting
 * is not waited for and its failure is not reported. */
VORNSERVICE_API bool __cdecl NotifyUpgradeEvent(int32_t event);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus

#include <atomic>
#include <cstdint>
#include <string>

/*
 * The process-wide upgrade offer service. Every member runs on the calling thread and takes
 * no lock. Failures are reported by value only: false, a null pointer or an empty string.
 */
class VORNSERVICE_API VornService {
public:
    /* The one object of the process, shared by the host and the DLL. The first call
     * constructs it; a thread that calls during construction waits and gets the same
     * object. It is destroyed when VornService.dll unloads. */
    static VornService& Instance();

    /* Copies the four fields of `other`. */
    VornService& operator=(const VornService& other);

    /* 200, always. This edition does not initialize the purchase library; nothing is
     * called and nothing changes. */
    Vorn_Result InitVorn();

    /* The purchase data folder: the machine-wide application-data folder followed by
     * \Halvik\Quillo12\Vorn, with exactly one separator between them. Nothing is created
     * on disk and the folder need not exist. */
    std::wstring GetVornPath();

    /* The installation progress in percent, as last stored by the installation or by
     * SetDownloadProgress. */
    int32_t GetDownloadProgress();

    /* Stores `progress` as it is, without clamping to 0..100. */
    void SetDownloadProgress(int32_t progress);

    /* Calls Vorn_GetItems(out) and returns its result unchanged; caches nothing. */
    Vorn_Result GetItems(const Vorn_CategoryNode** out);

    /* The current price text of the upgrade offer; empty when there is no offer or it
     * has no current price. */
    std::wstring GetPrice();

    /* The original (list) price text of the upgrade offer; empty likewise. */
    std::wstring GetOriginalPrice();

    /* True when both price texts are non-empty and differ in any code unit. */
    bool IsDiscounted();

    /* The value of the offer's first property whose key equals `key` (exact UTF-16
     * comparison), as a pointer into catalog memory that stays valid for the life of the
     * process; null when there is no offer, no such property, or `key` is null. */
    const wchar_t* GetValue(const wchar_t* key);

    /* Buys the upgrade offer and, when the purchase goes through, has it installed in the
     * background. Blocks for the whole purchase (Vorn_Buy runs its dialogs with `owner` as
     * their parent). On success the progress is reset to 0 and a worker thread runs
     * Vorn_Install, whose callbacks store the percentage done (done * 100 / total, not
     * clamped; a total of 0 changes nothing). True when the purchase went through, even if
     * the worker could not be started; false when there is no offer or the purchase failed,
     * and then nothing else changes. Nothing marks the end of the installation: the host
     * sees only the last percentage stored. While a worker runs it keeps VornService.dll
     * loaded, so a host may free the DLL at any time. */
    bool BuyUpgrade(HWND owner);

private:
    VornService();
    ~VornService();
    VornService(const VornService&) = delete;

    /* The upgrade offer: among the catalog's "VersionUpgrade" categories, the item whose
     * "title" reads as "Quillo Pro N" with the highest N above 0, the first one met on a
     * tie. Once found it is kept for the life of the process; until then every call asks
     * Vorn_GetItems again. Null when there is none. */
    const Vorn_Item* _GetLatestItem();

    const wchar_t* _titleKey;
    const wchar_t* _auxText;
    std::atomic<const Vorn_Item*> _latestItem;
    std::atomic<int32_t> _downloadProgress;
};

#endif /* __cplusplus */

#endif /* VORNSERVICE_H */
