/* SPDX-License-Identifier: MIT */
/* A Vorn.dll that lacks Vorn_Install: the DLL must use none of it. */
#include "stub_entry_points.h"

STORE_STUB_ENTRY_POINTS(0)
