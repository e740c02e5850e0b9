// SPDX-License-Identifier: MIT
// VornService.cs - the C exports of VornService.dll for C#, every one of them, as
// VornService.h declares them. Each call's contract is on its declaration in VornService.h;
// the comments here say only what is particular to C#.
//
// Build the host for x86 (<PlatformTarget>x86</PlatformTarget>, or csc -platform:x86): the
// DLL is 32-bit and loads in no 64-bit process. Every export is cdecl and undecorated.
//
// Exports are bound when first called, each on its own, so a host runs against an older
// VornService.dll as long as it calls only what that DLL has; a call to an export the DLL
// lacks throws EntryPointNotFoundException, whose message names the export. The version
// that brought each export is on its line ("Since"); VornService_GetVersion tells which
// one is loaded.
//
// Deliberately absent: the C++ class VornService, ordinals 17-34 (its constructors,
// destructors and assignment, Instance, InitVorn, GetVornPath, GetDownloadProgress,
// SetDownloadProgress, GetItems, GetPrice, GetOriginalPrice, IsDiscounted, GetValue,
// BuyUpgrade and _GetLatestItem), which only a mingw-w64 C++ host can call.
using System;
using System.Runtime.InteropServices;

namespace Vorn
{
    // What the DLL knows of this process's installations. Make it with Create(), which sets
    // size as the DLL requires (C# before 10 has no parameterless struct constructor).
    [StructLayout(LayoutKind.Sequential)]
    public struct VornService_InstallState
    {
        public uint size;
        public uint purchases;
        public uint running;
        public uint ended;
        public uint notStarted;
        public int lastResult;

        public static VornService_InstallState Create()
        {
            var state = new VornService_InstallState();
            state.size = (uint)Marshal.SizeOf(typeof(VornService_InstallState));
            return state;
        }
    }

    // The latest installation of this process (since 1.3.0). Make it with Create().
    [StructLayout(LayoutKind.Sequential)]
    public struct VornService_Installation
    {
        public uint size;
        public int state;
        public int percent;
        public uint done;
        public uint total;
        public int result;
        public uint attempts;
        public uint msSinceLastEvent;

        public static VornService_Installation Create()
        {
            var installation = new VornService_Installation();
            installation.size = (uint)Marshal.SizeOf(typeof(VornService_Installation));
            return installation;
        }
    }

    public static class VornService
    {
        public const string Dll = "VornService.dll";

        // The header's constants, under its names.
        public const uint VORN_SERVICE_VERSION = 0x010300;  // 1.3.0, packed as GetVersion packs it
        public const string VORN_HWND_SLOT_NAME = "VornHWND";
        public const uint VORN_WM_UPGRADE_EVENT = 0x8059;    // wParam: the event code
        public const uint VORN_WM_UNSUPPORTED_TYPE = 0x805A;
        public const int VORN_POST_POSTED = 0;
        public const int VORN_POST_DROPPED = 1;
        public const int VORN_POST_NO_WINDOW = 2;
        public const int VORN_POST_DEAD_WINDOW = 3;
        public const int VORN_POST_UNAVAILABLE = 4;
        public const int VORN_POST_FAILED = 5;
        public const int VORN_SERVICE_E_NO_STORE = unchecked((int)0x8007007E);
        public const int VORN_SERVICE_E_POINTER = unchecked((int)0x80004003);  // GetItems without a root to fill
        // What VornService_Purchase did (since 1.3.0).
        public const int VORN_PURCHASE_BOUGHT = 1;
        public const int VORN_PURCHASE_BOUGHT_NOT_INSTALLING = 2;
        public const int VORN_PURCHASE_DECLINED = 3;
        public const int VORN_PURCHASE_ALREADY_RUNNING = 4;
        public const int VORN_PURCHASE_BAD_OWNER = 5;
        public const int VORN_PURCHASE_NO_STORE = 6;
        public const int VORN_PURCHASE_NO_OFFER = 7;
        // The states of VornService_Installation (since 1.3.0).
        public const int VORN_INSTALL_NONE = 0;
        public const int VORN_INSTALL_RUNNING = 1;
        public const int VORN_INSTALL_FINISHING = 2;
        public const int VORN_INSTALL_INSTALLED = 3;
        public const int VORN_INSTALL_STOPPED = 4;
        public const int VORN_INSTALL_NOT_STARTED = 5;

        // The host link. The two bool results are one byte (and the DLL sets all of EAX to
        // 0 or 1, so an int declaration reads the same); BOOL is four.
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void SetVornHwnd(IntPtr hwnd);  // Since 1.0.0
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.I1)]
        public static extern bool IsNoUpsell();  // Since 1.0.0
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.Bool)]
        public static extern bool NotifyUnsupportedType();  // Since 1.0.0
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.I1)]
        public static extern bool NotifyUpgradeEvent(int eventCode);  // Since 1.0.0
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int VornService_ClearHwnd(IntPtr hwnd);  // Since 1.2.0
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int VornService_PostUpgradeEvent(int eventCode);  // Since 1.2.0
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int VornService_PostUnsupportedType();  // Since 1.2.0

        // The offer. A text function fills a char[] of `capacity` elements: see Text().
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern uint VornService_GetVersion();  // Since 1.1.0
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int VornService_InitVorn();  // Since 1.0.0
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true, CharSet = CharSet.Unicode)]
        public static extern uint VornService_GetVornPath([Out] char[] buffer, uint capacity);  // Since 1.0.0
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int VornService_GetDownloadProgress();  // Since 1.0.0
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void VornService_SetDownloadProgress(int progress);  // Since 1.0.0
        // The catalog root, read-only, valid for the life of the process. The DLL may leave
        // root as it was: set it to IntPtr.Zero first.
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int VornService_GetItems(ref IntPtr root);  // Since 1.0.0
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true, CharSet = CharSet.Unicode)]
        public static extern uint VornService_GetPrice([Out] char[] buffer, uint capacity);  // Since 1.0.0
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true, CharSet = CharSet.Unicode)]
        public static extern uint VornService_GetOriginalPrice([Out] char[] buffer, uint capacity);  // Since 1.0.0
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int VornService_HasOffer();  // Since 1.0.0
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int VornService_IsDiscounted();  // Since 1.0.0
        // A pointer into catalog memory, never to be freed: an IntPtr, not a string, which
        // the marshaller would free. Value() reads it.
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true, CharSet = CharSet.Unicode)]
        public static extern IntPtr VornService_GetValue([MarshalAs(UnmanagedType.LPWStr)] string key);  // Since 1.0.0
        // On the UI thread, with the window that shows the offer as owner: it blocks for the
        // whole purchase and runs that thread's window procedures meanwhile.
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int VornService_BuyUpgrade(IntPtr owner);  // Since 1.0.0
        // The purchase with its outcome, one of VORN_PURCHASE_*; storeResult receives Vorn_Buy's
        // result when it was called (C may pass null; C# always passes a variable).
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int VornService_Purchase(IntPtr owner, out int storeResult);  // Since 1.3.0
        // The result of the offer queries' latest Vorn_GetItems: 0 with no offer is "no offer",
        // non-zero "the store answered with an error".
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int VornService_GetCatalogResult();  // Since 1.3.0
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern uint VornService_GetStoreLoadError();  // Since 1.2.0
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true, CharSet = CharSet.Unicode)]
        public static extern uint VornService_GetStorePath([Out] char[] buffer, uint capacity);  // Since 1.2.0
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int VornService_GetInstallState(ref VornService_InstallState state);  // Since 1.0.0
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int VornService_GetInstallation(ref VornService_Installation installation);  // Since 1.3.0
        // Runs the stopped installation again: 1 when it started.
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int VornService_InstallAgain();  // Since 1.3.0

        // A text function's (buffer, capacity) pair.
        public delegate uint TextFunction(char[] buffer, uint capacity);

        // A text through the buffer convention: the size query, then the copy; asked again
        // should the text grow in between (the DLL then writes an empty text, never a cut one).
        public static string Text(TextFunction get)
        {
            for (;;)
            {
                uint length = get(null, 0);
                var buffer = new char[length + 1];
                if (get(buffer, length + 1) == length)
                {
                    return new string(buffer, 0, (int)length);
                }
            }
        }

        // The offer's property `key` as a string, or null.
        public static string Value(string key)
        {
            IntPtr value = VornService_GetValue(key);
            return value == IntPtr.Zero ? null : Marshal.PtrToStringUni(value);
        }
    }
}
