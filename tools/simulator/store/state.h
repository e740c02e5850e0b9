/* SPDX-License-Identifier: MIT */
// The store simulator's state, the one model of what it serves and does: a scenario's
// catalog, results, waits and installation. The built-in sample scenario sets it first, a
// scenario file over that, and the in-process control changes it from there. The entry points (entry_points.cpp) and the control
// (control.cpp) read and change it under its mutex.
#pragma once

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "VornSimulator.h"
#include "scenario.h"

namespace vorn::simulator {

inline constexpr uint32_t kNoStop = UINT32_MAX;

struct Script {
    std::vector<std::optional<Vorn_Progress>> records;
    VornSimulator_InstallThread thread = VORN_SIMULATOR_ON_CALLER;
    bool waitForRelease = false;
    uint32_t stepDelayMs = 0;
    uint32_t stopAfter = kNoStop;  // records made before the installation stops
    bool holdReturn = false;       // after the records, wait for the release to return
    uint32_t failFirst = 0;        // when above 0, stopAfter holds for the first N calls only
    uint32_t returnDelayMs = 0;    // the pause after the records, before the return
    Vorn_Result result = VORN_OK;
};

struct State {
    std::mutex mutex;
    std::condition_variable changed;
    const Vorn_CategoryNode* catalog = nullptr;
    Vorn_Result getItemsResult = VORN_OK;
    uint32_t getItemsDelayMs = 0;
    PurchasePlan purchase;
    std::optional<Script> script;
    bool released = false;
    uint32_t calls[VORN_SIMULATOR_ENTRY_COUNT] = {};
    uint32_t installsDone = 0;
    uint32_t falseCallbacks = 0;
    std::optional<VornSimulator_BuyCall> lastBuy;
    std::optional<VornSimulator_InstallCall> lastInstall;
    std::unique_ptr<Scenario> sample;    // the built-in scenario, under the file's
    std::unique_ptr<Scenario> scenario;  // the file's, if any; each owns the catalog it serves
    // Neither a scenario file nor the control has said what to do: purchases ask.
    bool unscripted = false;
    double timeScale = 1.0;  // VORN_SIMULATOR_TIME_SCALE, fixed at the state's making
};

// The process's state, made at the first call: never destroyed, since installations may
// still run on other threads while the process ends.
State& TheState();

using Lock = std::unique_lock<std::mutex>;

// A call of the control: from now on the control says what to do, and a purchase that it
// leaves unsaid no longer asks in the dialog as an unscripted simulator's does.
void TakeControl(State& state);

// One more call of `entry`, for the counts and for those who wait for it.
void Count(VornSimulator_Entry entry);

// The control's script as the state keeps it; nothing for null.
std::optional<Script> CopyScript(const VornSimulator_InstallScript* script);

// What a Vorn_Install call was given, as VornSimulator_LastInstall reports it.
VornSimulator_InstallCall RecordInstall(uint32_t itemId, const wchar_t* kind, uint32_t r1,
                                         uint32_t r2, uint32_t r3, Vorn_ProgressCallback callback,
                                         void* scratch);

// Makes the script's callbacks with their pauses, then counts the installation done.
void RunScript(const Script& script, Vorn_ProgressCallback callback, void* scratch);

// Waits until `predicate` holds of the state, at most `timeoutMs`; false on time-out.
template <typename Predicate>
bool WaitFor(uint32_t timeoutMs, Predicate predicate) {
    State& state = TheState();
    Lock lock(state.mutex);
    return state.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return predicate(state); });
}

// The purchase's waits, the delay and then the dialog, as the plan says; `result` gets what
// the purchase yields. False when a WM_QUIT interrupted one.
bool WaitForThePurchase(const PurchasePlan& plan, HWND owner, const std::wstring& offer,
                        Vorn_Result& result);

// A scripted delay as VORN_SIMULATOR_TIME_SCALE scales it.
uint32_t Scaled(uint32_t ms);

// Where the counts go at process exit (VornSimulator_WriteCallCountsAtExit), and the writing.
std::wstring& CallCountsFile();
void WriteCallCounts();

// Pins the simulator while it loads, unless VORN_SIMULATOR_NO_PIN says otherwise.
void PinUnlessAsked();

}  // namespace vorn::simulator
