// vorn-notify: posts notifications to the host window stored in the session's slot.
//   vorn-notify CODE...        NotifyUpgradeEvent(CODE) for each 32-bit integer CODE
//   vorn-notify --unsupported  NotifyUnsupportedType()
//   vorn-notify --show         the handle in the slot, whether it is a live window, its process
// Actions run in the order given, in one process. Exit 0 when every notification reached a
// host window or was dropped by the DLL's rule (after a first event 3 the second upgrade
// event of a process is not posted); 1 when one could not reach a host window (the slot
// is unavailable or empty, or holds no live window); 2 (with a usage line on stderr) for
// bad arguments.
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "VornService.h"
#include "console_output.h"
#include "drop_rule.h"
#include "slot_view.h"
#include "win32_owners.h"

namespace {

const char kUsage[] = "usage: vorn-notify [CODE | --unsupported | --show]...";

struct Action {
    enum Kind { kUpgradeEvent, kUnsupported, kShow } kind;
    int32_t code;
};

bool ParseCode(const char* text, int32_t& code) {
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (*text == '\0' || *end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX) {
        return false;
    }
    code = static_cast<int32_t>(value);
    return true;
}

bool ParseActions(int argc, char** argv, std::vector<Action>& actions) {
    for (int i = 1; i < argc; ++i) {
        int32_t code = 0;
        if (std::strcmp(argv[i], "--unsupported") == 0) {
            actions.push_back({Action::kUnsupported, 0});
        } else if (std::strcmp(argv[i], "--show") == 0) {
            actions.push_back({Action::kShow, 0});
        } else if (ParseCode(argv[i], code)) {
            actions.push_back({Action::kUpgradeEvent, code});
        } else {
            std::fprintf(stderr, "vorn-notify: '%s' is neither a 32-bit integer nor an option\n",
                         argv[i]);
            return false;
        }
    }
    if (actions.empty()) {
        std::fprintf(stderr, "vorn-notify: nothing to do\n");
    }
    return !actions.empty();
}

// The slot as read from outside, as any process of the session may.
struct SlotState {
    bool available = false;
    uint32_t value = 0;
    DWORD process = 0;  // of the window in the slot; 0 when it is not a live window

    HWND window() const { return reinterpret_cast<HWND>(static_cast<uintptr_t>(value)); }
    bool live() const { return process != 0; }
    // Why a notification cannot reach a host window; null when it can.
    const char* whyUndeliverable() const {
        if (!available) {
            return "the slot is not available in this session";
        }
        if (value == 0) {
            return "no host window is stored in the slot";
        }
        return live() ? nullptr : "the slot holds no live window";
    }
};

SlotState ReadSlot() {
    SlotState state;
    // Opened and mapped as the DLL maps it, so that what counts as usable is the same.
    const vorn::win32::UniqueHandle mapping(
        OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, VORN_HWND_SLOT_NAME));
    const vorn::win32::UniqueView view = vorn::hostlink::MapSlotView(mapping.get());
    state.available = static_cast<bool>(view);
    if (state.available) {
        state.value = *static_cast<const volatile uint32_t*>(view.get());
    }
    if (state.value != 0 && IsWindow(state.window())) {
        GetWindowThreadProcessId(state.window(), &state.process);
    }
    return state;
}

void Show() {
    const SlotState slot = ReadSlot();
    if (!slot.available) {
        std::printf("vorn-notify: the slot is not available in this session\n");
    } else if (slot.live()) {
        std::printf("vorn-notify: slot holds 0x%08X, a live window of process %lu\n",
                    static_cast<unsigned>(slot.value), slot.process);
    } else {
        std::printf("vorn-notify: slot holds 0x%08X, %s\n", static_cast<unsigned>(slot.value),
                    slot.value == 0 ? "no window stored yet" : "not a live window");
    }
}

// This process's calls as the DLL counts them, to tell a dropped call from a lost one.
using Tally = vorn::hostlink::EventTally;

bool NotifyUpgrade(int32_t code, Tally& tally) {
    const SlotState slot = ReadSlot();
    const Tally before = tally;
    tally = vorn::hostlink::Counted(before, code);
    const bool dropped = vorn::hostlink::Drops(before, tally);
    NotifyUpgradeEvent(code);  // counted by the DLL whether or not it can be delivered
    if (dropped) {
        std::printf("vorn-notify: NotifyUpgradeEvent(%d) dropped by the rule (the first event "
                    "was 3)\n", code);
        return true;
    }
    if (const char* why = slot.whyUndeliverable()) {
        std::printf("vorn-notify: NotifyUpgradeEvent(%d) not delivered: %s\n", code, why);
        return false;
    }
    std::printf("vorn-notify: NotifyUpgradeEvent(%d) posted\n", code);
    return true;
}

bool NotifyUnsupported() {
    if (const char* why = ReadSlot().whyUndeliverable()) {
        std::printf("vorn-notify: NotifyUnsupportedType() not delivered: %s\n", why);
        return false;
    }
    const bool posted = NotifyUnsupportedType() != FALSE;
    std::printf("vorn-notify: NotifyUnsupportedType() %s\n", posted ? "posted" : "failed");
    return posted;
}

bool Perform(const Action& action, Tally& tally) {
    switch (action.kind) {
    case Action::kUpgradeEvent:
        return NotifyUpgrade(action.code, tally);
    case Action::kUnsupported:
        return NotifyUnsupported();
    case Action::kShow:
        Show();
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    vorn::common::SetUpConsoleOutput();
    std::vector<Action> actions;
    if (!ParseActions(argc, argv, actions)) {
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    Tally tally;
    bool allPosted = true;
    for (const Action& action : actions) {
        allPosted = Perform(action, tally) && allPosted;
        std::fflush(stdout);
    }
    return allPosted ? 0 : 1;
}
