/* SPDX-License-Identifier: MIT */
/* The reference host's resources: its menu and its commands. */
#pragma once

#define IDR_MAIN_MENU 100
#define IDR_ACCELERATORS 101
#define IDM_EXIT 40001
#define IDM_ABOUT 40002
