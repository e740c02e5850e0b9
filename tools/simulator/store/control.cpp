// SPDX-License-Identifier: MIT
// The simulator's in-process control, VornSimulator.h: each call edits the one state that a
// scenario file sets, or reads what the simulator recorded.
#include <windows.h>

#include <memory>
#include <vector>

#include "VornSimulator.h"
#include "catalog_file.h"
#include "state.h"

using namespace vorn::simulator;

namespace {

// Changes the installation script in force, if any.
template <typename Change>
void ChangeScript(Change change) {
    State& state = TheState();
    Lock lock(state.mutex);
    TakeControl(state);
    if (state.script) {
        change(*state.script);
    }
}

}  // namespace

extern "C" {

void __cdecl VornSimulator_Reset(void) {
    State& state = TheState();
    Lock lock(state.mutex);
    TakeControl(state);
    state.catalog = nullptr;
    state.getItemsResult = VORN_OK;
    state.getItemsDelayMs = 0;
    state.purchase = vorn::simulator::PurchasePlan();
    state.script.reset();
    state.released = false;
    for (uint32_t& count : state.calls) {
        count = 0;
    }
    state.installsDone = 0;
    state.falseCallbacks = 0;
    state.lastBuy.reset();
    state.lastInstall.reset();
}

void __cdecl VornSimulator_SetCatalog(const Vorn_CategoryNode* root, Vorn_Result result) {
    State& state = TheState();
    Lock lock(state.mutex);
    TakeControl(state);
    state.catalog = root;
    state.getItemsResult = result;
}

bool __cdecl VornSimulator_LoadCatalogFile(const wchar_t* path, char* error, uint32_t errorSize) {
    static std::vector<std::unique_ptr<vorn::simulator::Catalog>> loaded;
    std::string message = "no file named";
    std::unique_ptr<vorn::simulator::Catalog> catalog =
        path != nullptr ? vorn::simulator::LoadCatalogFile(path, message) : nullptr;
    if (catalog == nullptr) {
        if (error != nullptr && errorSize > 0) {
            lstrcpynA(error, message.c_str(), static_cast<int>(errorSize));
        }
        return false;
    }
    State& state = TheState();
    Lock lock(state.mutex);
    TakeControl(state);
    loaded.push_back(std::move(catalog));
    state.catalog = loaded.back()->root();
    state.getItemsResult = VORN_OK;
    return true;
}

void __cdecl VornSimulator_SetBuyResult(Vorn_Result result) {
    State& state = TheState();
    Lock lock(state.mutex);
    TakeControl(state);
    state.purchase.result = result;
}

void __cdecl VornSimulator_SetBuyDelay(uint32_t delayMs) {
    State& state = TheState();
    Lock lock(state.mutex);
    TakeControl(state);
    state.purchase.delayMs = delayMs;
}

void __cdecl VornSimulator_SetBuyRaise(uint32_t code) {
    State& state = TheState();
    Lock lock(state.mutex);
    TakeControl(state);
    state.purchase.raiseCode = code;
}

void __cdecl VornSimulator_SetBuyDialog(bool modal, Vorn_Result cancelResult) {
    State& state = TheState();
    Lock lock(state.mutex);
    TakeControl(state);
    state.purchase.modalDialog = modal;
    state.purchase.cancelResult = cancelResult;
}

void __cdecl VornSimulator_SetGetItemsDelay(uint32_t delayMs) {
    State& state = TheState();
    Lock lock(state.mutex);
    TakeControl(state);
    state.getItemsDelayMs = delayMs;
}

void __cdecl VornSimulator_SetInstallStopAfter(uint32_t records) {
    ChangeScript([records](Script& script) { script.stopAfter = records; });
}

void __cdecl VornSimulator_SetInstallReturnHold(bool hold) {
    ChangeScript([hold](Script& script) { script.holdReturn = hold; });
}

void __cdecl VornSimulator_WriteCallCountsAtExit(const wchar_t* path) {
    State& state = TheState();
    Lock lock(state.mutex);
    CallCountsFile() = path != nullptr ? path : L"";
}

void __cdecl VornSimulator_SetInstallScript(const VornSimulator_InstallScript* script) {
    std::optional<Script> copy = CopyScript(script);
    State& state = TheState();
    Lock lock(state.mutex);
    TakeControl(state);
    state.script = std::move(copy);
}

void __cdecl VornSimulator_ReleaseInstalls(void) {
    State& state = TheState();
    Lock lock(state.mutex);
    state.released = true;
    state.changed.notify_all();
}

bool __cdecl VornSimulator_WaitForCalls(VornSimulator_Entry entry, uint32_t count,
                                      uint32_t timeoutMs) {
    return entry < VORN_SIMULATOR_ENTRY_COUNT &&
           WaitFor(timeoutMs, [&](const State& state) { return state.calls[entry] >= count; });
}

bool __cdecl VornSimulator_WaitForInstallsDone(uint32_t count, uint32_t timeoutMs) {
    return WaitFor(timeoutMs, [&](const State& state) { return state.installsDone >= count; });
}

uint32_t __cdecl VornSimulator_FalseCallbackCount(void) {
    State& state = TheState();
    Lock lock(state.mutex);
    return state.falseCallbacks;
}

uint32_t __cdecl VornSimulator_CallCount(VornSimulator_Entry entry) {
    State& state = TheState();
    Lock lock(state.mutex);
    return entry < VORN_SIMULATOR_ENTRY_COUNT ? state.calls[entry] : 0;
}

bool __cdecl VornSimulator_LastBuy(VornSimulator_BuyCall* out) {
    State& state = TheState();
    Lock lock(state.mutex);
    if (out != nullptr && state.lastBuy) {
        *out = *state.lastBuy;
    }
    return state.lastBuy.has_value();
}

bool __cdecl VornSimulator_LastInstall(VornSimulator_InstallCall* out) {
    State& state = TheState();
    Lock lock(state.mutex);
    if (out != nullptr && state.lastInstall) {
        *out = *state.lastInstall;
    }
    return state.lastInstall.has_value();
}

}  // extern "C"
