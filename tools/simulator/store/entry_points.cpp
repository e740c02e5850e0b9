// SPDX-License-Identifier: MIT
// The simulator's Vorn.dll entry points, as the purchase library's are called, and its
// DllMain: each reads the state (state.h), does what it says, and traces the call.
#include <windows.h>

#include <future>
#include <thread>

#include "VornSimulator.h"
#include "purchase_dialog.h"
#include "state.h"
#include "trace.h"

using namespace vorn::simulator;

extern "C" {

Vorn_Result __cdecl Vorn_GetItems(const Vorn_CategoryNode** out) {
    Count(VORN_SIMULATOR_GET_ITEMS);
    State& state = TheState();
    Vorn_Result result;
    const Vorn_CategoryNode* served;
    uint32_t delayMs;
    {
        Lock lock(state.mutex);
        served = state.catalog;
        result = state.getItemsResult;
        delayMs = state.getItemsDelayMs;
    }
    // A store that blocks its caller, as a slow one would: no messages are pumped.
    if (delayMs > 0) {
        Sleep(Scaled(delayMs));
    }
    // As Vorn.h has it: the root, or *out left as it was when there is no catalog.
    if (out != nullptr && served != nullptr) {
        *out = served;
    }
    TraceLine("Vorn_GetItems", TraceFields()
                                   .Hex("out", out)
                                   .Hex("root", out != nullptr ? served : nullptr)
                                   .Number("result", result));
    return result;
}

Vorn_Result __cdecl Vorn_Buy(void* owner, uint32_t itemId, uint32_t reserved) {
    Count(VORN_SIMULATOR_BUY);
    State& state = TheState();
    vorn::simulator::PurchasePlan plan;
    std::wstring offer;
    {
        Lock lock(state.mutex);
        state.lastBuy = VornSimulator_BuyCall{owner, itemId, reserved};
        plan = state.purchase;
        offer = vorn::simulator::DescribeItem(state.catalog, itemId);
    }
    Vorn_Result result = plan.result;
    TraceFields fields;
    fields.Hex("owner", owner).Number("itemId", itemId).Number("reserved", reserved);
    if (!WaitForThePurchase(plan, static_cast<HWND>(owner), offer, result)) {
        result = plan.cancelResult;
        fields.Text("interrupted", std::string("WM_QUIT"));
    }
    if (plan.raiseCode != 0) {
        TraceLine("Vorn_Buy", fields.Number("raised", plan.raiseCode));
        RaiseException(plan.raiseCode, 0, 0, nullptr);  // a host's handler may unwind past here
    }
    TraceLine("Vorn_Buy", fields.Number("result", result));
    return result;
}

Vorn_Result __cdecl Vorn_Install(uint32_t itemId, const wchar_t* kind, uint32_t reserved1,
                                 uint32_t reserved2, uint32_t reserved3,
                                 Vorn_ProgressCallback callback, void* scratch) {
    State& state = TheState();
    std::optional<Script> script;
    {
        Lock lock(state.mutex);
        state.lastInstall =
            RecordInstall(itemId, kind, reserved1, reserved2, reserved3, callback, scratch);
        script = state.script;
        // Past the installations that fail first, the later ones complete.
        if (script && script->failFirst > 0 && state.calls[VORN_SIMULATOR_INSTALL] >= script->failFirst) {
            script->stopAfter = vorn::simulator::kNoStop;
        }
    }
    Count(VORN_SIMULATOR_INSTALL);
    Vorn_Result result = VORN_OK;
    // Set once this call has traced its line and returns: the callbacks of an installation
    // that runs after the return wait for it.
    std::promise<void> returning;
    if (script) {
        switch (script->thread) {
        case VORN_SIMULATOR_ON_CALLER:
            RunScript(*script, callback, scratch);
            break;
        case VORN_SIMULATOR_ON_OWN_THREAD:
            std::thread(RunScript, *script, callback, scratch).join();
            break;
        case VORN_SIMULATOR_AFTER_RETURN:
            // The scratch area is the caller's and is gone once we return.
            std::thread([returned = returning.get_future(), script = *script, callback]() mutable {
                returned.wait();
                RunScript(script, callback, nullptr);
            }).detach();
            break;
        }
        result = script->result;
    }
    TraceLine("Vorn_Install", TraceFields()
                                  .Number("itemId", itemId)
                                  .Text("kind", kind)
                                  .Number("reserved1", reserved1)
                                  .Number("reserved2", reserved2)
                                  .Number("reserved3", reserved3)
                                  .Hex("callback", reinterpret_cast<const void*>(callback))
                                  .Hex("scratch", scratch)
                                  .Number("result", result));
    returning.set_value();
    return result;
}

Vorn_Result __cdecl Vorn_Initialize(void) {
    Count(VORN_SIMULATOR_INITIALIZE);
    TraceLine("Vorn_Initialize", TraceFields().Number("result", VORN_OK));
    return VORN_OK;
}

void __cdecl Vorn_Uninitialize(void) {
    Count(VORN_SIMULATOR_UNINITIALIZE);
    TraceLine("Vorn_Uninitialize", TraceFields());
}

}  // extern "C"

extern "C" BOOL WINAPI DllMain(HINSTANCE /*module*/, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        vorn::simulator::StartTraceClock();
        PinUnlessAsked();
    }
    // A non-null `reserved` on detach is process exit: the DLLs that use the simulator have
    // been detached first.
    if (reason == DLL_PROCESS_DETACH && reserved != nullptr) {
        WriteCallCounts();
    }
    return TRUE;
}
