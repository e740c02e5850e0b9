// The stand-in purchase library: serves a catalog held in memory and records its calls.
#include <atomic>
#include <mutex>

#include "VornStandin.h"

namespace {

struct State {
    std::atomic<const Vorn_CategoryNode*> catalog{nullptr};
    std::atomic<Vorn_Result> getItemsResult{VORN_OK};
    std::atomic<Vorn_Result> buyResult{VORN_OK};
    std::atomic<uint32_t> calls[VORN_STANDIN_ENTRY_COUNT] = {};
    std::mutex mutex;
    bool bought = false;
    VornStandin_BuyCall lastBuy = {};
};

State& TheState() {
    static State state;
    return state;
}

void Count(VornStandin_Entry entry) { TheState().calls[entry].fetch_add(1); }

}  // namespace

extern "C" {

Vorn_Result __cdecl Vorn_GetItems(const Vorn_CategoryNode** out) {
    Count(VORN_STANDIN_GET_ITEMS);
    State& state = TheState();
    if (out != nullptr) {
        *out = state.catalog.load();
    }
    return state.getItemsResult.load();
}

Vorn_Result __cdecl Vorn_Buy(void* owner, uint32_t itemId, uint32_t reserved) {
    Count(VORN_STANDIN_BUY);
    State& state = TheState();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.bought = true;
        state.lastBuy = VornStandin_BuyCall{owner, itemId, reserved};
    }
    return state.buyResult.load();
}

Vorn_Result __cdecl Vorn_Install(uint32_t, const wchar_t*, uint32_t, uint32_t, uint32_t,
                                 Vorn_ProgressCallback, void*) {
    Count(VORN_STANDIN_INSTALL);
    return VORN_OK;
}

Vorn_Result __cdecl Vorn_Initialize(void) {
    Count(VORN_STANDIN_INITIALIZE);
    return VORN_OK;
}

void __cdecl Vorn_Uninitialize(void) { Count(VORN_STANDIN_UNINITIALIZE); }

void __cdecl VornStandin_Reset(void) {
    State& state = TheState();
    state.catalog.store(nullptr);
    state.getItemsResult.store(VORN_OK);
    state.buyResult.store(VORN_OK);
    for (auto& count : state.calls) {
        count.store(0);
    }
    std::lock_guard<std::mutex> lock(state.mutex);
    state.bought = false;
    state.lastBuy = {};
}

void __cdecl VornStandin_SetCatalog(const Vorn_CategoryNode* root, Vorn_Result result) {
    TheState().catalog.store(root);
    TheState().getItemsResult.store(result);
}

void __cdecl VornStandin_SetBuyResult(Vorn_Result result) { TheState().buyResult.store(result); }

uint32_t __cdecl VornStandin_CallCount(VornStandin_Entry entry) {
    return entry < VORN_STANDIN_ENTRY_COUNT ? TheState().calls[entry].load() : 0;
}

bool __cdecl VornStandin_LastBuy(VornStandin_BuyCall* out) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (out != nullptr && state.bought) {
        *out = state.lastBuy;
    }
    return state.bought;
}

}  // extern "C"
