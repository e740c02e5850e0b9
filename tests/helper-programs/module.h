/* SPDX-License-Identifier: MIT */
// The test module's exports, looked up by name with GetProcAddress.
#pragma once

class VornService;

extern "C" {
// The service object as this module sees it.
typedef VornService*(__cdecl* TestModule_InstanceFn)(void);
// Stores a progress value through this module's own Instance().
typedef void(__cdecl* TestModule_SetProgressFn)(int progress);
// The offer's property `key`, a pointer into catalog memory.
typedef const wchar_t*(__cdecl* TestModule_GetValueFn)(const wchar_t* key);
// Buys the upgrade offer through this module, with no owner window.
typedef bool(__cdecl* TestModule_BuyFn)(void);
}
