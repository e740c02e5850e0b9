// SPDX-License-Identifier: MIT
// vorn-notify: posts notifications to the host window stored in the session's slot, and
// tells why they do or do not arrive.
//   vorn-notify CODE...        NotifyUpgradeEvent(CODE) for each 32-bit integer CODE
//   vorn-notify --unsupported  NotifyUnsupportedType()
//   vorn-notify --show         the handle in the slot, whether it is a live window, its process
//   vorn-notify --doctor       what stands between a notification and the host (doctor.h)
//   vorn-notify --help         the options and exit codes
// Actions run in the order given, in one process. Exit 0 when every action reached a live
// host window (a notification the DLL's rule dropped counts: after a first event 3 the
// second upgrade event of a process is not posted; --show counts when the slot holds a live
// window); 1 when one could not (the slot is unavailable or empty, or holds no live window)
// or VornService.dll does not load; 2 (with a usage line on stderr) for bad arguments;
// --doctor's own codes otherwise.
// It loads VornService.dll only to notify, so it starts beside nothing, and reports what
// the DLL's own post did (VornService_PostUpgradeEvent, VornService_PostUnsupportedType):
// it applies no rule of its own and reads the slot only to say what it holds.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "VornService.h"
#include "arguments.h"
#include "command_line.h"
#include "console_output.h"
#include "doctor.h"
#include "service_link.h"
#include "slot_state.h"
#include "system_message.h"

namespace {

const char kUsage[] = "usage: vorn-notify [CODE | --unsupported | --show]... | --doctor | --help";

const char kHelp[] =
    "Posts notifications to the player window stored in the session's slot (VornHWND).\n"
    "  CODE           NotifyUpgradeEvent(CODE): VORN_WM_UPGRADE_EVENT (WM_APP + 0x59) with\n"
    "                 wParam CODE; ASCII digits with an optional sign, a 32-bit integer\n"
    "  --unsupported  NotifyUnsupportedType(): VORN_WM_UNSUPPORTED_TYPE (WM_APP + 0x5A)\n"
    "  --show         the handle in the slot, whether it is a live window, and its process\n"
    "  --doctor       what stands between a notification and the player, with what to do\n"
    "  --help         this text\n"
    "Actions run in the order given, in one process. After an upgrade event 3, the process's\n"
    "second upgrade event is dropped (the DLL's rule).\n"
    "Exit codes:\n"
    "  0  every action reached a live player window (or the rule dropped it)\n"
    "  1  one did not: the slot is unavailable or empty, it holds no live window, or\n"
    "     VornService.dll does not load\n"
    "  2  bad arguments\n"
    "  --doctor: 0 a live window that responds, 3 a live window that does not respond,\n"
    "  1 no live window can be reached";

using vorn::notifier::Action;
using vorn::notifier::Hex;
using vorn::notifier::ReadSlot;
using vorn::notifier::ServiceLink;
using vorn::notifier::SlotState;

// Every line of the notifier, in UTF-8 (a path or a system message may hold any character).
void Say(const std::string& text) { vorn::common::WriteLine(stdout, "vorn-notify: " + text); }

// True when the slot holds a live window, as a notification would need.
bool Show() {
    const SlotState slot = ReadSlot();
    if (!slot.available) {
        Say("the slot is not available in this session");
    } else if (slot.live()) {
        Say("slot holds " + Hex(slot.value) + ", a live window of process " +
            std::to_string(slot.process));
    } else {
        Say("slot holds " + Hex(slot.value) + ", " +
            (slot.value == 0 ? "no window stored yet" : "not a live window"));
    }
    return slot.live();
}

// What the DLL's own post did, in words; the slot is read only to name what it held.
// True when the notification reached a host window or the DLL's rule dropped it.
bool Report(const std::string& call, int32_t result, DWORD error) {
    const char* undelivered = "";
    switch (result) {
    case VORN_POST_POSTED:
        Say(call + " posted");
        return true;
    case VORN_POST_DROPPED:
        Say(call + " dropped by the rule (the first event was 3)");
        return true;
    case VORN_POST_NO_WINDOW:
        undelivered = "no host window is stored in the slot";
        break;
    case VORN_POST_DEAD_WINDOW:
        Say(call + " not delivered: the slot held no live window (it now holds " +
            Hex(ReadSlot().value) + ")");
        return false;
    case VORN_POST_UNAVAILABLE:
        undelivered = "the slot is not available in this session";
        break;
    default:
        Say(call + " not delivered: the post failed (" + vorn::common::SystemMessage(error) + ")");
        return false;
    }
    Say(call + " not delivered: " + undelivered);
    return false;
}

// Loads VornService.dll at the first notification; false, having said why, when it does
// not load.
bool ServiceLoaded(ServiceLink& service) {
    std::string problem;
    if (service.Load(problem)) {
        return true;
    }
    Say(problem);
    return false;
}

bool Perform(const Action& action, ServiceLink& service) {
    switch (action.kind) {
    case Action::kUpgradeEvent: {
        if (!ServiceLoaded(service)) {
            return false;
        }
        const int32_t result = service.PostUpgradeEvent(action.code);
        return Report("NotifyUpgradeEvent(" + std::to_string(action.code) + ")", result,
                      GetLastError());
    }
    case Action::kUnsupported: {
        if (!ServiceLoaded(service)) {
            return false;
        }
        const int32_t result = service.PostUnsupportedType();
        return Report("NotifyUnsupportedType()", result, GetLastError());
    }
    case Action::kShow:
        return Show();
    }
    return false;
}

}  // namespace

int main() {
    vorn::common::SetUpConsoleOutput();
    const std::vector<std::wstring> args = vorn::common::CommandLineArguments();
    if (args.size() == 1 && args[0] == L"--help") {
        vorn::common::WriteLine(stdout, kUsage);
        vorn::common::WriteLine(stdout, kHelp);
        return 0;
    }
    if (!args.empty() && args[0] == L"--doctor") {
        if (args.size() == 1) {
            return vorn::notifier::Doctor();
        }
        vorn::common::WriteLine(stderr, "vorn-notify: --doctor takes no other arguments");
        vorn::common::WriteLine(stderr, kUsage);
        return 2;
    }
    std::vector<Action> actions;
    std::string error;
    if (!vorn::notifier::ParseActions(args, actions, error)) {
        vorn::common::WriteLine(stderr, "vorn-notify: " + error);
        vorn::common::WriteLine(stderr, kUsage);
        return 2;
    }
    ServiceLink service;
    bool allDelivered = true;
    for (const Action& action : actions) {
        allDelivered = Perform(action, service) && allDelivered;
        std::fflush(stdout);
    }
    return allDelivered ? 0 : 1;
}
