/* host_api.h - what the MSVC-ABI host declares for itself, with no SDK and no C runtime:
 * the few kernel32 functions it calls (stdcall, as kernel32.def lists them) and the C
 * interface and flat exports of VornService.dll as the README documents them (cdecl). The
 * layouts and values here are the DLL's contract; nothing is taken from a platform header. */
#ifndef HOST_API_H
#define HOST_API_H

typedef unsigned short wchar16;
typedef int int32;
typedef unsigned int uint32;
typedef void* Handle;

#define IMPORT __declspec(dllimport)

IMPORT Handle __stdcall GetStdHandle(uint32 which);
IMPORT int __stdcall WriteFile(Handle file, const void* data, uint32 size, uint32* written,
                               void* overlapped);
IMPORT void __stdcall Sleep(uint32 milliseconds);
IMPORT __declspec(noreturn) void __stdcall ExitProcess(uint32 code);

#define STD_OUTPUT_HANDLE ((uint32)-11)

typedef struct InstallState {
    uint32 size;
    uint32 purchases;
    uint32 running;
    uint32 ended;
    uint32 notStarted;
    int32 lastResult;
} InstallState;

IMPORT void __cdecl SetVornHwnd(Handle window);
IMPORT unsigned char __cdecl IsNoUpsell(void);  /* a one-byte bool */
IMPORT int32 __cdecl NotifyUnsupportedType(void);
IMPORT unsigned char __cdecl NotifyUpgradeEvent(int32 event);

IMPORT uint32 __cdecl VornService_GetVersion(void);
IMPORT int32 __cdecl VornService_InitVorn(void);
IMPORT uint32 __cdecl VornService_GetVornPath(wchar16* buffer, uint32 capacity);
IMPORT int32 __cdecl VornService_GetDownloadProgress(void);
IMPORT void __cdecl VornService_SetDownloadProgress(int32 progress);
IMPORT int32 __cdecl VornService_GetItems(void** root);
IMPORT uint32 __cdecl VornService_GetPrice(wchar16* buffer, uint32 capacity);
IMPORT uint32 __cdecl VornService_GetOriginalPrice(wchar16* buffer, uint32 capacity);
IMPORT int32 __cdecl VornService_HasOffer(void);
IMPORT int32 __cdecl VornService_IsDiscounted(void);
IMPORT const wchar16* __cdecl VornService_GetValue(const wchar16* key);
IMPORT int32 __cdecl VornService_BuyUpgrade(Handle owner);
IMPORT int32 __cdecl VornService_GetInstallState(InstallState* state);
IMPORT uint32 __cdecl VornService_GetStoreLoadError(void);
IMPORT uint32 __cdecl VornService_GetStorePath(wchar16* buffer, uint32 capacity);
IMPORT int32 __cdecl VornService_ClearHwnd(Handle window);

#endif /* HOST_API_H */
