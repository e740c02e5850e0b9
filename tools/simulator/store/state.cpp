// SPDX-License-Identifier: MIT
// The store simulator's state (state.h): how it is made from a scenario file or the sample,
// the scripted installations and the purchase's waits.
#include "state.h"

#include <cwchar>
#include <thread>

#include "catalog_file.h"
#include "environment.h"
#include "purchase_dialog.h"
#include "sample_scenario.h"
#include "settings.h"
#include "trace.h"
#include "win32_owners.h"

namespace vorn::simulator {

constexpr wchar_t kNotForShipping[] = L"Store simulator - not for shipping";

// What Vorn_GetItems and Vorn_Buy yield when the scenario could not be read: a host then
// sees no offer and no purchase.
constexpr Vorn_Result kScenarioRefused = 1;

// The control says what to do from now on: what it leaves unsaid no longer asks.
void TakeControl(State& state) {
    if (state.unscripted) {
        state.unscripted = false;
        state.purchase.modalDialog = false;
    }
}

std::optional<Script> CopyScript(const VornSimulator_InstallScript* script) {
    if (script == nullptr) {
        return std::nullopt;
    }
    Script copy;
    for (uint32_t i = 0; script->records != nullptr && i < script->recordCount; ++i) {
        const Vorn_Progress* record = script->records[i];
        copy.records.push_back(record ? std::optional<Vorn_Progress>(*record) : std::nullopt);
    }
    copy.thread = script->thread;
    copy.waitForRelease = script->waitForRelease;
    copy.stepDelayMs = script->stepDelayMs;
    copy.result = script->result;
    return copy;
}

// How the scripted delays (the purchase's, the installation's steps, the catalog's) are
// scaled: VORN_SIMULATOR_TIME_SCALE (settings.h), read with the state. Tests run the slow
// scenarios at a tenth of their time.
uint32_t Scaled(uint32_t ms) { return static_cast<uint32_t>(ms * TheState().timeScale + 0.5); }

constexpr wchar_t kScenarioVariable[] = L"VORN_SIMULATOR_SCENARIO";

// The scenario to serve: the file VORN_SIMULATOR_SCENARIO names, else Vorn.scenario.json
// beside this DLL if there is one; empty for none.
std::wstring ScenarioPath() {
    if (std::wstring named = vorn::common::EnvironmentVariable(kScenarioVariable); !named.empty()) {
        return named;
    }
    wchar_t path[MAX_PATH];
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ScenarioPath), &self);
    const DWORD folder = GetModuleFileNameW(self, path, MAX_PATH);
    if (folder == 0 || folder >= MAX_PATH) {
        return {};
    }
    std::wstring beside(path, folder);
    beside.erase(beside.find_last_of(L"\\/") + 1);
    beside += L"Vorn.scenario.json";
    return GetFileAttributesW(beside.c_str()) != INVALID_FILE_ATTRIBUTES ? beside : std::wstring();
}

// A scenario's installation over the script: what it leaves out stays as it was.
void ApplyInstallPlan(const vorn::simulator::InstallPlan& plan, Script& script) {
    if (plan.records) {
        script.records = *plan.records;
    }
    script.thread = plan.thread.value_or(script.thread);
    script.stepDelayMs = plan.stepDelayMs.value_or(script.stepDelayMs);
    script.stopAfter = plan.stopAfter.value_or(script.stopAfter);
    script.failFirst = plan.failFirst.value_or(script.failFirst);
    script.returnDelayMs = plan.returnDelayMs.value_or(script.returnDelayMs);
    script.waitForRelease = plan.waitForRelease.value_or(script.waitForRelease);
    script.result = plan.result.value_or(script.result);
}

// What `scenario` says over what the state holds: what it leaves out stays as it was. The
// state keeps the scenario, which owns the catalog it serves.
void ApplyScenario(const vorn::simulator::Scenario& scenario, State& state) {
    if (scenario.setsCatalog) {
        state.catalog = scenario.catalog != nullptr ? scenario.catalog->root() : nullptr;
    }
    state.getItemsResult = scenario.getItemsResult.value_or(state.getItemsResult);
    state.getItemsDelayMs = scenario.getItemsDelayMs.value_or(state.getItemsDelayMs);
    state.purchase = scenario.purchase;
    ApplyInstallPlan(scenario.install, *state.script);
}

// A scenario that cannot be read serves nothing, and says why once, where a developer
// looks: in the trace and in the debugger's output. It never shows a dialog.
void RefuseScenario(const std::string& error, State& state) {
    TraceLine("scenario", TraceFields().Text("error", error));
    OutputDebugStringA(("Store simulator: " + error + "\n").c_str());
    state.catalog = nullptr;
    state.getItemsResult = kScenarioRefused;
    state.purchase = vorn::simulator::PurchasePlan();
    state.purchase.result = kScenarioRefused;
}

State* NewState() {
    OutputDebugStringW((std::wstring(kNotForShipping) + L"\n").c_str());
    auto* state = new State;
    state->script.emplace();
    const vorn::simulator::Settings settings = vorn::simulator::ReadSettings();
    state->timeScale = settings.timeScale;
    state->sample = vorn::simulator::SampleScenario(settings.stepMs);
    ApplyScenario(*state->sample, *state);
    const std::wstring path = ScenarioPath();
    if (!settings.refusal.empty()) {
        RefuseScenario(settings.refusal, *state);
    } else if (!path.empty()) {
        std::string error;
        if (auto scenario = vorn::simulator::LoadScenarioFile(path, error)) {
            ApplyScenario(*scenario, *state);
            state->scenario = std::move(scenario);
        } else {
            RefuseScenario(error, *state);
        }
    } else if (vorn::common::EnvironmentVariableIsSet(kScenarioVariable)) {
        RefuseScenario("VORN_SIMULATOR_SCENARIO is set but empty: name a scenario file, or "
                       "leave it unset",
                       *state);
    } else {
        // No scenario at all: a simulator copied next to a player by mistake must not pass
        // for a store that approves every purchase. Each purchase asks in the dialog, until
        // the in-process control sets what to do.
        state->purchase.modalDialog = true;
        state->unscripted = true;
    }
    return state;
}

State& TheState() {
    static State& state = *NewState();
    return state;
}


void Count(VornSimulator_Entry entry) {
    State& state = TheState();
    Lock lock(state.mutex);
    ++state.calls[entry];
    state.changed.notify_all();
}

VornSimulator_InstallCall RecordInstall(uint32_t itemId, const wchar_t* kind, uint32_t r1,
                                      uint32_t r2, uint32_t r3, Vorn_ProgressCallback callback,
                                      void* scratch) {
    VornSimulator_InstallCall call = {};
    call.itemId = itemId;
    call.kindWasNull = kind == nullptr;
    if (kind != nullptr) {
        lstrcpynW(call.kind, kind, sizeof(call.kind) / sizeof(call.kind[0]));
    }
    call.reserved[0] = r1;
    call.reserved[1] = r2;
    call.reserved[2] = r3;
    call.callback = callback;
    call.scratch = scratch;
    call.callerThreadId = GetCurrentThreadId();
    return call;
}

std::string RecordJson(const std::optional<Vorn_Progress>& record) {
    return record ? "[" + std::to_string(record->done) + "," + std::to_string(record->total) + "]"
                  : "null";
}

// Calls the host's callback with no lock of ours held.
void Callback(Vorn_ProgressCallback callback, const std::optional<Vorn_Progress>& record,
              void* scratch) {
    static int third = 0;
    const bool result = callback(scratch, record ? &*record : nullptr, &third);
    TraceLine("callback", TraceFields()
                              .Hex("callback", reinterpret_cast<const void*>(callback))
                              .Hex("first", scratch)
                              .Raw("record", RecordJson(record))
                              .Raw("returned", result ? "true" : "false"));
    State& state = TheState();
    Lock lock(state.mutex);
    if (!result) {
        ++state.falseCallbacks;
    }
    if (state.lastInstall) {
        state.lastInstall->callbackThreadId = GetCurrentThreadId();
    }
}

void RunScript(const Script& script, Vorn_ProgressCallback callback, void* scratch) {
    State& state = TheState();
    if (script.waitForRelease) {
        Lock lock(state.mutex);
        state.changed.wait(lock, [&] { return state.released; });
    }
    for (size_t i = 0; i < script.records.size() && i < script.stopAfter; ++i) {
        if (const uint32_t pause = Scaled(script.stepDelayMs); pause > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        }
        if (callback != nullptr) {
            Callback(callback, script.records[i], scratch);
        }
    }
    if (const uint32_t pause = Scaled(script.returnDelayMs); pause > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    }
    Lock lock(state.mutex);
    if (script.holdReturn) {
        state.changed.wait(lock, [&] { return state.released; });
    }
    ++state.installsDone;
    state.changed.notify_all();
}


// What a modal purchase dialog does to the thread that runs it: its messages are
// dispatched, the host's window procedures among them, until the purchase is over. False
// when a WM_QUIT ended the wait: it is posted again, for the host's own loop.
bool PumpMessagesFor(uint32_t delayMs) {
    const ULONGLONG end = GetTickCount64() + delayMs;
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return false;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
    return true;
}

// The owner disabled while it lives, as behind a modal dialog, and enabled again after;
// an owner that was disabled already stays so.
class OwnerDisabled {
public:
    explicit OwnerDisabled(HWND owner)
        : owner_(owner), enableAgain_(IsWindow(owner) && !EnableWindow(owner, FALSE)) {}
    ~OwnerDisabled() {
        if (enableAgain_) {
            EnableWindow(owner_, TRUE);
        }
    }
    OwnerDisabled(const OwnerDisabled&) = delete;
    OwnerDisabled& operator=(const OwnerDisabled&) = delete;

private:
    HWND owner_;
    bool enableAgain_;
};

// The purchase's waits, the delay and then the dialog, as the plan says. False when a
// WM_QUIT interrupted one: the host is quitting, and nothing is bought.
bool WaitForThePurchase(const vorn::simulator::PurchasePlan& plan, HWND owner,
                        const std::wstring& offer, Vorn_Result& result) {
    result = plan.result;
    if (plan.delayMs > 0) {
        const OwnerDisabled disabled(owner);
        if (!PumpMessagesFor(Scaled(plan.delayMs))) {
            return false;
        }
    }
    if (!plan.modalDialog) {
        return true;
    }
    switch (vorn::simulator::AskToBuy(owner, offer)) {
    case vorn::simulator::DialogAnswer::kBuy:
        return true;
    case vorn::simulator::DialogAnswer::kCancel:
        result = plan.cancelResult;
        return true;
    case vorn::simulator::DialogAnswer::kQuit:
        break;
    }
    return false;
}

// The entry points' names by VornSimulator_Entry, which counts them in the order of
// Vorn.h's list.
#define VORN_ENTRY_NAME(name, needed) #name,
const char* const kEntryNames[] = {VORN_ENTRY_POINTS(VORN_ENTRY_NAME)};
#undef VORN_ENTRY_NAME
static_assert(sizeof(kEntryNames) / sizeof(kEntryNames[0]) == VORN_SIMULATOR_ENTRY_COUNT,
              "VornSimulator_Entry counts each entry point of Vorn.h's list");

std::wstring& CallCountsFile() {
    static std::wstring& path = *new std::wstring;
    return path;
}

// Called at process exit, when no other thread runs and the state is no longer locked.
void WriteCallCounts() {
    const std::wstring& path = CallCountsFile();
    if (path.empty()) {
        return;
    }
    std::string text;
    for (int entry = 0; entry < VORN_SIMULATOR_ENTRY_COUNT; ++entry) {
        text += std::string(kEntryNames[entry]) + " " +
                std::to_string(TheState().calls[entry]) + "\n";
    }
    const vorn::win32::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (file) {
        WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
}

// The simulator stays loaded from its first load to the end of the process: the state it
// keeps (the scenario, the counts) is the process's, and a host that frees it in a loop
// leaks nothing. VORN_SIMULATOR_NO_PIN leaves it unpinned, for the tests that show that
// VornService.dll keeps it loaded by itself.
void PinUnlessAsked() {
    if (!vorn::common::EnvironmentVariable(L"VORN_SIMULATOR_NO_PIN").empty()) {
        return;
    }
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       reinterpret_cast<LPCWSTR>(&PinUnlessAsked), &self);
}

}  // namespace vorn::simulator
