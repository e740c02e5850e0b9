/* SPDX-License-Identifier: MIT */
/*
 * VornStandin.h - the store simulator's in-process control under its names of 1.1, kept
 * through 1.x so that hosts' tests written against them build unchanged. New code includes
 * VornSimulator.h, where every declaration and its contract are; the old exports are the
 * same functions under their old names.
 */
#ifndef VORNSTANDIN_H
#define VORNSTANDIN_H

#include "VornSimulator.h"

typedef VornSimulator_Entry VornStandin_Entry;
typedef VornSimulator_BuyCall VornStandin_BuyCall;
typedef VornSimulator_InstallThread VornStandin_InstallThread;
typedef VornSimulator_InstallScript VornStandin_InstallScript;
typedef VornSimulator_InstallCall VornStandin_InstallCall;

#define VORN_STANDIN_GET_ITEMS VORN_SIMULATOR_GET_ITEMS
#define VORN_STANDIN_BUY VORN_SIMULATOR_BUY
#define VORN_STANDIN_INSTALL VORN_SIMULATOR_INSTALL
#define VORN_STANDIN_INITIALIZE VORN_SIMULATOR_INITIALIZE
#define VORN_STANDIN_UNINITIALIZE VORN_SIMULATOR_UNINITIALIZE
#define VORN_STANDIN_ENTRY_COUNT VORN_SIMULATOR_ENTRY_COUNT
#define VORN_STANDIN_ON_CALLER VORN_SIMULATOR_ON_CALLER
#define VORN_STANDIN_ON_OWN_THREAD VORN_SIMULATOR_ON_OWN_THREAD
#define VORN_STANDIN_AFTER_RETURN VORN_SIMULATOR_AFTER_RETURN

#define VornStandin_CallCount VornSimulator_CallCount
#define VornStandin_FalseCallbackCount VornSimulator_FalseCallbackCount
#define VornStandin_LastBuy VornSimulator_LastBuy
#define VornStandin_LastInstall VornSimulator_LastInstall
#define VornStandin_LoadCatalogFile VornSimulator_LoadCatalogFile
#define VornStandin_ReleaseInstalls VornSimulator_ReleaseInstalls
#define VornStandin_Reset VornSimulator_Reset
#define VornStandin_SetBuyDelay VornSimulator_SetBuyDelay
#define VornStandin_SetBuyResult VornSimulator_SetBuyResult
#define VornStandin_SetCatalog VornSimulator_SetCatalog
#define VornStandin_SetInstallScript VornSimulator_SetInstallScript
#define VornStandin_WaitForCalls VornSimulator_WaitForCalls
#define VornStandin_WaitForInstallsDone VornSimulator_WaitForInstallsDone
#define VornStandin_WriteCallCountsAtExit VornSimulator_WriteCallCountsAtExit

#endif /* VORNSTANDIN_H */
