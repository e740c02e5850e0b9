{ SPDX-License-Identifier: MIT }
{ VornService.pas - the C exports of VornService.dll for Delphi and Free Pascal (which
  compiles it in Delphi mode), every one of them, as VornService.h declares them. Each
  call's contract is on its declaration in VornService.h; the comments here say only what
  is particular to Pascal.

  Build the host for 32-bit Windows (Delphi: the Win32 platform; Free Pascal: -Twin32
  -Pi386): the DLL is 32-bit and loads in no 64-bit process. Every export is cdecl and
  undecorated.

  The exports of 1.0.0 are imported by name, so the program starts only where
  VornService.dll is found. Those newer than 1.0.0 are looked up by name when first called,
  so a host also runs against an older DLL as long as it calls only what that DLL has; a
  call to an export the DLL lacks raises EVornServiceMissingExport, whose message names
  the export and the version that brought it ("Since" on each line).
  VornService_GetVersion tells which version is loaded.

  Deliberately absent: the C++ class VornService, ordinals 17-34 (its constructors,
  destructors and assignment, Instance, InitVorn, GetVornPath, GetDownloadProgress,
  SetDownloadProgress, GetItems, GetPrice, GetOriginalPrice, IsDiscounted, GetValue,
  BuyUpgrade and _GetLatestItem), which only a mingw-w64 C++ host can call. }
unit VornService;

{$IFDEF FPC}
{$MODE DELPHI}
{$ENDIF}

interface

uses
  Windows, SysUtils;

const
  VornServiceDll = 'VornService.dll';

  { The header's constants, under its names. }
  VORN_SERVICE_VERSION = $010300; { 1.3.0, packed as VornService_GetVersion packs it }
  VORN_HWND_SLOT_NAME = 'VornHWND';
  VORN_WM_UPGRADE_EVENT = $8059; { wParam: the event code }
  VORN_WM_UNSUPPORTED_TYPE = $805A;
  VORN_POST_POSTED = 0;
  VORN_POST_DROPPED = 1;
  VORN_POST_NO_WINDOW = 2;
  VORN_POST_DEAD_WINDOW = 3;
  VORN_POST_UNAVAILABLE = 4;
  VORN_POST_FAILED = 5;
  VORN_SERVICE_E_NO_STORE = LongInt($8007007E);
  VORN_SERVICE_E_POINTER = LongInt($80004003); { GetItems without a root to fill }
  { What VornService_Purchase did (since 1.3.0). }
  VORN_PURCHASE_BOUGHT = 1;
  VORN_PURCHASE_BOUGHT_NOT_INSTALLING = 2;
  VORN_PURCHASE_DECLINED = 3;
  VORN_PURCHASE_ALREADY_RUNNING = 4;
  VORN_PURCHASE_BAD_OWNER = 5;
  VORN_PURCHASE_NO_STORE = 6;
  VORN_PURCHASE_NO_OFFER = 7;
  { The states of VornService_Installation (since 1.3.0). }
  VORN_INSTALL_NONE = 0;
  VORN_INSTALL_RUNNING = 1;
  VORN_INSTALL_FINISHING = 2;
  VORN_INSTALL_INSTALLED = 3;
  VORN_INSTALL_STOPPED = 4;
  VORN_INSTALL_NOT_STARTED = 5;

type
  Vorn_Result = LongInt;
  PVorn_Result = ^Vorn_Result;

  { What the DLL knows of this process's installations. Set size to
    SizeOf(VornService_InstallState) before each call. }
  VornService_InstallState = record
    size: LongWord;
    purchases: LongWord;
    running: LongWord;
    ended: LongWord;
    notStarted: LongWord;
    lastResult: Vorn_Result;
  end;
  PVornService_InstallState = ^VornService_InstallState;

  { The latest installation of this process (since 1.3.0). Set size to
    SizeOf(VornService_Installation) before each call. }
  VornService_Installation = record
    size: LongWord;
    state: LongInt;
    percent: LongInt;
    done: LongWord;
    total: LongWord;
    result: Vorn_Result;
    attempts: LongWord;
    msSinceLastEvent: LongWord;
  end;
  PVornService_Installation = ^VornService_Installation;

  { A text function's (Buffer, Capacity) pair, for VornServiceText. }
  TVornServiceTextFunction = function(Buffer: PWideChar; Capacity: LongWord): LongWord; cdecl;

  EVornServiceMissingExport = class(Exception);

{ The host link. The two Boolean results are one byte (and the DLL sets all of EAX to 0 or
  1, so a LongWord declaration reads the same); BOOL is four. }
procedure SetVornHwnd(Wnd: HWND); cdecl; external VornServiceDll name 'SetVornHwnd'; { Since 1.0.0 }
function IsNoUpsell: Boolean; cdecl; external VornServiceDll name 'IsNoUpsell'; { Since 1.0.0 }
function NotifyUnsupportedType: BOOL; cdecl; external VornServiceDll name 'NotifyUnsupportedType'; { Since 1.0.0 }
function NotifyUpgradeEvent(Event: LongInt): Boolean; cdecl; external VornServiceDll name 'NotifyUpgradeEvent'; { Since 1.0.0 }
function VornService_ClearHwnd(Wnd: HWND): LongInt; cdecl; { Since 1.2.0 }
function VornService_PostUpgradeEvent(Event: LongInt): LongInt; cdecl; { Since 1.2.0 }
function VornService_PostUnsupportedType: LongInt; cdecl; { Since 1.2.0 }

{ The offer. A text function fills Buffer of Capacity WideChars: see VornServiceText. }
function VornService_GetVersion: LongWord; cdecl; { Since 1.1.0 }
function VornService_InitVorn: Vorn_Result; cdecl; external VornServiceDll name 'VornService_InitVorn'; { Since 1.0.0 }
function VornService_GetVornPath(Buffer: PWideChar; Capacity: LongWord): LongWord; cdecl; external VornServiceDll name 'VornService_GetVornPath'; { Since 1.0.0 }
function VornService_GetDownloadProgress: LongInt; cdecl; external VornServiceDll name 'VornService_GetDownloadProgress'; { Since 1.0.0 }
procedure VornService_SetDownloadProgress(Progress: LongInt); cdecl; external VornServiceDll name 'VornService_SetDownloadProgress'; { Since 1.0.0 }
{ The catalog root, read-only, valid for the life of the process. The DLL may leave Root
  as it was: set it to nil first. }
function VornService_GetItems(var Root: Pointer): Vorn_Result; cdecl; external VornServiceDll name 'VornService_GetItems'; { Since 1.0.0 }
function VornService_GetPrice(Buffer: PWideChar; Capacity: LongWord): LongWord; cdecl; external VornServiceDll name 'VornService_GetPrice'; { Since 1.0.0 }
function VornService_GetOriginalPrice(Buffer: PWideChar; Capacity: LongWord): LongWord; cdecl; external VornServiceDll name 'VornService_GetOriginalPrice'; { Since 1.0.0 }
function VornService_HasOffer: LongInt; cdecl; external VornServiceDll name 'VornService_HasOffer'; { Since 1.0.0 }
function VornService_IsDiscounted: LongInt; cdecl; external VornServiceDll name 'VornService_IsDiscounted'; { Since 1.0.0 }
{ A pointer into catalog memory, never to be freed; VornServiceValue reads it. }
function VornService_GetValue(Key: PWideChar): PWideChar; cdecl; external VornServiceDll name 'VornService_GetValue'; { Since 1.0.0 }
{ On the UI thread, with the window that shows the offer as owner: it blocks for the whole
  purchase and runs that thread's window procedures meanwhile. }
function VornService_BuyUpgrade(Owner: HWND): LongInt; cdecl; external VornServiceDll name 'VornService_BuyUpgrade'; { Since 1.0.0 }
{ The purchase with its outcome, one of VORN_PURCHASE_*; StoreResult (nil allowed) receives
  Vorn_Buy's result when it was called. }
function VornService_Purchase(Owner: HWND; StoreResult: PVorn_Result): LongInt; cdecl; { Since 1.3.0 }
{ The result of the offer queries' latest Vorn_GetItems: 0 with no offer is "no offer",
  non-zero "the store answered with an error". }
function VornService_GetCatalogResult: Vorn_Result; cdecl; { Since 1.3.0 }
function VornService_GetStoreLoadError: LongWord; cdecl; { Since 1.2.0 }
function VornService_GetStorePath(Buffer: PWideChar; Capacity: LongWord): LongWord; cdecl; { Since 1.2.0 }
function VornService_GetInstallState(State: PVornService_InstallState): LongInt; cdecl; external VornServiceDll name 'VornService_GetInstallState'; { Since 1.0.0 }
function VornService_GetInstallation(Installation: PVornService_Installation): LongInt; cdecl; { Since 1.3.0 }
{ Runs the stopped installation again: 1 when it started. }
function VornService_InstallAgain: LongInt; cdecl; { Since 1.3.0 }

{ A text through the buffer convention: the size query, then the copy; asked again should
  the text grow in between (the DLL then writes an empty text, never a cut one). }
function VornServiceText(Get: TVornServiceTextFunction): UnicodeString;
{ The offer's property Key as a string; empty when there is none. }
function VornServiceValue(const Key: UnicodeString): UnicodeString;

implementation

{ The address of an export newer than 1.0.0, looked up by name at its first call and kept
  in Entry. The DLL pins itself when it loads, so the address stays valid for the life of
  the process. }
function Resolve(var Entry: Pointer; const Name, Since: string): Pointer;
var
  Dll: HMODULE;
begin
  if Entry = nil then
  begin
    Dll := GetModuleHandle(VornServiceDll);
    if Dll = 0 then
      Dll := LoadLibrary(VornServiceDll);
    if Dll <> 0 then
      Entry := GetProcAddress(Dll, PAnsiChar(AnsiString(Name)));
    if Entry = nil then
      raise EVornServiceMissingExport.Create(VornServiceDll + ' lacks ' + Name + ' (since ' + Since +
        '): it is older than this binding');
  end;
  Result := Entry;
end;

type
  TIntOfWindow = function(Wnd: HWND): LongInt; cdecl;
  TIntOfInt = function(Event: LongInt): LongInt; cdecl;
  TInt = function: LongInt; cdecl;
  TCardinal = function: LongWord; cdecl;
  TPurchase = function(Owner: HWND; StoreResult: PVorn_Result): LongInt; cdecl;
  TResult = function: Vorn_Result; cdecl;
  TGetInstallation = function(Installation: PVornService_Installation): LongInt; cdecl;

var
  ClearHwndEntry, PostUpgradeEventEntry, PostUnsupportedTypeEntry, GetVersionEntry,
    GetStoreLoadErrorEntry, GetStorePathEntry, PurchaseEntry, GetCatalogResultEntry,
    GetInstallationEntry, InstallAgainEntry: Pointer;

function VornService_ClearHwnd(Wnd: HWND): LongInt; cdecl;
begin
  Result := TIntOfWindow(Resolve(ClearHwndEntry, 'VornService_ClearHwnd', '1.2.0'))(Wnd);
end;

function VornService_PostUpgradeEvent(Event: LongInt): LongInt; cdecl;
begin
  Result := TIntOfInt(Resolve(PostUpgradeEventEntry, 'VornService_PostUpgradeEvent', '1.2.0'))(Event);
end;

function VornService_PostUnsupportedType: LongInt; cdecl;
begin
  Result := TInt(Resolve(PostUnsupportedTypeEntry, 'VornService_PostUnsupportedType', '1.2.0'))();
end;

function VornService_GetVersion: LongWord; cdecl;
begin
  Result := TCardinal(Resolve(GetVersionEntry, 'VornService_GetVersion', '1.1.0'))();
end;

function VornService_Purchase(Owner: HWND; StoreResult: PVorn_Result): LongInt; cdecl;
begin
  Result := TPurchase(Resolve(PurchaseEntry, 'VornService_Purchase', '1.3.0'))(Owner, StoreResult);
end;

function VornService_GetCatalogResult: Vorn_Result; cdecl;
begin
  Result := TResult(Resolve(GetCatalogResultEntry, 'VornService_GetCatalogResult', '1.3.0'))();
end;

function VornService_GetInstallation(Installation: PVornService_Installation): LongInt; cdecl;
begin
  Result := TGetInstallation(Resolve(GetInstallationEntry, 'VornService_GetInstallation', '1.3.0'))(
    Installation);
end;

function VornService_InstallAgain: LongInt; cdecl;
begin
  Result := TInt(Resolve(InstallAgainEntry, 'VornService_InstallAgain', '1.3.0'))();
end;

function VornService_GetStoreLoadError: LongWord; cdecl;
begin
  Result := TCardinal(Resolve(GetStoreLoadErrorEntry, 'VornService_GetStoreLoadError', '1.2.0'))();
end;

function VornService_GetStorePath(Buffer: PWideChar; Capacity: LongWord): LongWord; cdecl;
begin
  Result := TVornServiceTextFunction(Resolve(GetStorePathEntry, 'VornService_GetStorePath', '1.2.0'))(
    Buffer, Capacity);
end;

function VornServiceText(Get: TVornServiceTextFunction): UnicodeString;
var
  Length: LongWord;
begin
  repeat
    Length := Get(nil, 0);
    SetLength(Result, Length + 1);
  until Get(PWideChar(Result), Length + 1) = Length;
  SetLength(Result, Length);
end;

function VornServiceValue(const Key: UnicodeString): UnicodeString;
begin
  Result := VornService_GetValue(PWideChar(Key));
end;

end.
