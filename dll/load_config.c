/* SPDX-License-Identifier: MIT */
/* The load configuration directory, where scanners and the loader look for the image's
 * stack cookie: its SecurityCookie is the DLL's own stack guard (stack_guard.c). The
 * loader gives a cookie that still holds the default value a random one, as the entry
 * point does again (VornSeedStackGuard) before any guarded code runs. No SEH table: the
 * image is NO_SEH. The linkers take the directory from this symbol's name. */
#include <windows.h>

extern void* __stack_chk_guard;

const IMAGE_LOAD_CONFIG_DIRECTORY32 _load_config_used = {
    .Size = sizeof(IMAGE_LOAD_CONFIG_DIRECTORY32),
    .SecurityCookie = (DWORD)(UINT_PTR)&__stack_chk_guard,
};
