// SPDX-License-Identifier: MIT
// vorn-service: the C exports of VornService.dll for Node.js and Electron, through koffi,
// every one of them under its C name. Each call's contract is on its declaration in
// VornService.h; the comments here say only what is particular to JavaScript.
//
// It runs in a 32-bit Node.js or Electron for Windows (process.arch 'ia32'): the DLL is
// 32-bit and loads in no 64-bit process. Every export is cdecl and undecorated.
//
// What differs from C, so that no caller handles memory:
//   - a text function takes no buffer and returns the text as a string (the size query,
//     then the copy, as the C interface asks);
//   - VornService_GetValue(key) returns a string, or null;
//   - VornService_GetInstallState() and VornService_GetInstallation() return the structure
//     as an object, or null when the DLL refuses it;
//   - VornService_GetItems() returns { result, root }, root the catalog's address as
//     koffi gives it (null when the DLL wrote none);
//   - VornService_Purchase(owner) returns { outcome, storeResult };
//   - windows are numbers (Electron: win.getNativeWindowHandle().readUInt32LE(0)), and the
//     bool and BOOL results are booleans.
//
// The DLL is loaded at the first call, as 'VornService.dll' through Windows' search, or
// from the path given to load() before. Each export is looked up when first called, so a
// host also runs against an older DLL as long as it calls only what that DLL has; a call
// to an export the DLL lacks throws an Error that names the export and the version that
// brought it (`since` below). VornService_GetVersion tells which version is loaded.
//
// Deliberately absent: the C++ class VornService, ordinals 17-34 (its constructors,
// destructors and assignment, Instance, InitVorn, GetVornPath, GetDownloadProgress,
// SetDownloadProgress, GetItems, GetPrice, GetOriginalPrice, IsDiscounted, GetValue,
// BuyUpgrade and _GetLatestItem), which only a mingw-w64 C++ host can call.
'use strict';

const koffi = require('koffi');

const Installation = koffi.struct('VornService_Installation', {
  size: 'uint32_t',
  state: 'int32_t',
  percent: 'int32_t',
  done: 'uint32_t',
  total: 'uint32_t',
  result: 'int32_t',
  attempts: 'uint32_t',
  msSinceLastEvent: 'uint32_t',
});

const InstallState = koffi.struct('VornService_InstallState', {
  size: 'uint32_t',
  purchases: 'uint32_t',
  running: 'uint32_t',
  ended: 'uint32_t',
  notStarted: 'uint32_t',
  lastResult: 'int32_t',
});

// Each export as koffi declares it: its name, the version that brought it, its result
// type and its argument types.
const declarations = [
  ['SetVornHwnd', '1.0.0', 'void', ['uintptr_t']],
  ['IsNoUpsell', '1.0.0', 'bool', []],
  ['NotifyUnsupportedType', '1.0.0', 'int32_t', []],
  ['NotifyUpgradeEvent', '1.0.0', 'bool', ['int32_t']],
  ['VornService_ClearHwnd', '1.2.0', 'int32_t', ['uintptr_t']],
  ['VornService_PostUpgradeEvent', '1.2.0', 'int32_t', ['int32_t']],
  ['VornService_PostUnsupportedType', '1.2.0', 'int32_t', []],
  ['VornService_GetVersion', '1.1.0', 'uint32_t', []],
  ['VornService_InitVorn', '1.0.0', 'int32_t', []],
  ['VornService_GetVornPath', '1.0.0', 'uint32_t', ['uint16_t *', 'uint32_t']],
  ['VornService_GetDownloadProgress', '1.0.0', 'int32_t', []],
  ['VornService_SetDownloadProgress', '1.0.0', 'void', ['int32_t']],
  ['VornService_GetItems', '1.0.0', 'int32_t', [koffi.inout(koffi.pointer('void *'))]],
  ['VornService_GetPrice', '1.0.0', 'uint32_t', ['uint16_t *', 'uint32_t']],
  ['VornService_GetOriginalPrice', '1.0.0', 'uint32_t', ['uint16_t *', 'uint32_t']],
  ['VornService_HasOffer', '1.0.0', 'int32_t', []],
  ['VornService_IsDiscounted', '1.0.0', 'int32_t', []],
  ['VornService_GetValue', '1.0.0', 'const char16_t *', ['const char16_t *']],
  ['VornService_BuyUpgrade', '1.0.0', 'int32_t', ['uintptr_t']],
  ['VornService_Purchase', '1.3.0', 'int32_t', ['uintptr_t', koffi.out(koffi.pointer('int32_t'))]],
  ['VornService_GetCatalogResult', '1.3.0', 'int32_t', []],
  ['VornService_GetStoreLoadError', '1.2.0', 'uint32_t', []],
  ['VornService_GetStorePath', '1.2.0', 'uint32_t', ['uint16_t *', 'uint32_t']],
  ['VornService_GetInstallState', '1.0.0', 'int32_t', [koffi.inout(koffi.pointer(InstallState))]],
  ['VornService_GetInstallation', '1.3.0', 'int32_t', [koffi.inout(koffi.pointer(Installation))]],
  ['VornService_InstallAgain', '1.3.0', 'int32_t', []],
];

let dllPath = 'VornService.dll';
let library = null;
const bound = new Map();

// Names the DLL to load instead of 'VornService.dll' (a full path: Windows searches the
// folder of node.exe or electron.exe first, not the application's). Only before the first
// call.
function load(path) {
  if (library) {
    throw new Error('vorn-service: VornService.dll is loaded already, from ' + dllPath);
  }
  dllPath = path;
}

// The export `name`, declared to koffi at its first call.
function entry(name) {
  let fn = bound.get(name);
  if (fn) {
    return fn;
  }
  const [, since, result, args] = declarations.find((d) => d[0] === name);
  if (!library) {
    library = koffi.load(dllPath);
  }
  try {
    fn = library.func('__cdecl', name, result, args);
  } catch (error) {
    throw new Error(`${dllPath} lacks ${name} (since ${since}): it is older than this binding`);
  }
  bound.set(name, fn);
  return fn;
}

// A text through the buffer convention: the size query, then the copy; asked again should
// the text grow in between (the DLL then writes an empty text, never a cut one).
function text(name) {
  const get = entry(name);
  for (;;) {
    const length = get(null, 0);
    const buffer = new Uint16Array(length + 1);
    if (get(buffer, length + 1) === length) {
      return Buffer.from(buffer.buffer, 0, length * 2).toString('utf16le');
    }
  }
}

module.exports = {
  // The header's constants, under its names.
  VORN_SERVICE_VERSION: 0x010300, // 1.3.0, packed as VornService_GetVersion packs it
  VORN_HWND_SLOT_NAME: 'VornHWND',
  VORN_WM_UPGRADE_EVENT: 0x8059, // wParam: the event code
  VORN_WM_UNSUPPORTED_TYPE: 0x805a,
  VORN_POST_POSTED: 0,
  VORN_POST_DROPPED: 1,
  VORN_POST_NO_WINDOW: 2,
  VORN_POST_DEAD_WINDOW: 3,
  VORN_POST_UNAVAILABLE: 4,
  VORN_POST_FAILED: 5,
  VORN_SERVICE_E_NO_STORE: 0x8007007e | 0,
  VORN_SERVICE_E_POINTER: 0x80004003 | 0, // GetItems without a root to fill
  // What VornService_Purchase did (since 1.3.0).
  VORN_PURCHASE_BOUGHT: 1,
  VORN_PURCHASE_BOUGHT_NOT_INSTALLING: 2,
  VORN_PURCHASE_DECLINED: 3,
  VORN_PURCHASE_ALREADY_RUNNING: 4,
  VORN_PURCHASE_BAD_OWNER: 5,
  VORN_PURCHASE_NO_STORE: 6,
  VORN_PURCHASE_NO_OFFER: 7,
  // The states of VornService_GetInstallation (since 1.3.0).
  VORN_INSTALL_NONE: 0,
  VORN_INSTALL_RUNNING: 1,
  VORN_INSTALL_FINISHING: 2,
  VORN_INSTALL_INSTALLED: 3,
  VORN_INSTALL_STOPPED: 4,
  VORN_INSTALL_NOT_STARTED: 5,

  load,
  declarations,
  InstallState,
  Installation,
  structs: { VornService_InstallState: InstallState, VornService_Installation: Installation },

  // The host link.
  SetVornHwnd: (hwnd) => entry('SetVornHwnd')(hwnd),
  IsNoUpsell: () => entry('IsNoUpsell')(),
  NotifyUnsupportedType: () => entry('NotifyUnsupportedType')() !== 0,
  NotifyUpgradeEvent: (event) => entry('NotifyUpgradeEvent')(event),
  VornService_ClearHwnd: (hwnd) => entry('VornService_ClearHwnd')(hwnd),
  VornService_PostUpgradeEvent: (event) => entry('VornService_PostUpgradeEvent')(event),
  VornService_PostUnsupportedType: () => entry('VornService_PostUnsupportedType')(),

  // The offer.
  VornService_GetVersion: () => entry('VornService_GetVersion')(),
  VornService_InitVorn: () => entry('VornService_InitVorn')(),
  VornService_GetVornPath: () => text('VornService_GetVornPath'),
  VornService_GetDownloadProgress: () => entry('VornService_GetDownloadProgress')(),
  VornService_SetDownloadProgress: (progress) => entry('VornService_SetDownloadProgress')(progress),
  VornService_GetItems: () => {
    const root = [null];
    const result = entry('VornService_GetItems')(root);
    return { result, root: root[0] };
  },
  VornService_GetPrice: () => text('VornService_GetPrice'),
  VornService_GetOriginalPrice: () => text('VornService_GetOriginalPrice'),
  VornService_HasOffer: () => entry('VornService_HasOffer')(),
  VornService_IsDiscounted: () => entry('VornService_IsDiscounted')(),
  VornService_GetValue: (key) => entry('VornService_GetValue')(key),
  // On the UI thread, with the window that shows the offer as owner: it blocks for the
  // whole purchase and runs that thread's window procedures meanwhile.
  VornService_BuyUpgrade: (owner) => entry('VornService_BuyUpgrade')(owner),
  // The purchase with its outcome: { outcome, storeResult }, outcome one of VORN_PURCHASE_*,
  // storeResult Vorn_Buy's result when it was called, else null.
  VornService_Purchase: (owner) => {
    const storeResult = [null];
    const outcome = entry('VornService_Purchase')(owner, storeResult);
    return { outcome, storeResult: storeResult[0] };
  },
  // 0 with no offer is "no offer", non-zero "the store answered with an error".
  VornService_GetCatalogResult: () => entry('VornService_GetCatalogResult')(),
  VornService_GetStoreLoadError: () => entry('VornService_GetStoreLoadError')(),
  VornService_GetStorePath: () => text('VornService_GetStorePath'),
  VornService_GetInstallState: () => {
    const state = { size: koffi.sizeof(InstallState), purchases: 0, running: 0, ended: 0,
                    notStarted: 0, lastResult: 0 };
    return entry('VornService_GetInstallState')(state) ? state : null;
  },
  VornService_GetInstallation: () => {
    const installation = { size: koffi.sizeof(Installation), state: 0, percent: 0, done: 0,
                           total: 0, result: 0, attempts: 0, msSinceLastEvent: 0 };
    return entry('VornService_GetInstallation')(installation) ? installation : null;
  },
  // Runs the stopped installation again: 1 when it started.
  VornService_InstallAgain: () => entry('VornService_InstallAgain')(),
};
