// vorn-notify: posts notifications to the host window stored in the session's slot, and
// tells why they do or do not arrive.
//   vorn-notify CODE...        NotifyUpgradeEvent(CODE) for each 32-bit integer CODE
//   vorn-notify --unsupported  NotifyUnsupportedType()
//   vorn-notify --show         the handle in the slot, whether it is a live window, its process
//   vorn-notify --doctor       what stands between a notification and the host (doctor.h)
// Actions run in the order given, in one process. Exit 0 when every notification reached a
// host window or was dropped by the DLL's rule (after a first event 3 the second upgrade
// event of a process is not posted); 1 when one could not reach a host window (the slot
// is unavailable or empty, or holds no live window) or VornService.dll does not load; 2
// (with a usage line on stderr) for bad arguments; --doctor's own codes otherwise.
// It reads the slot itself and loads VornService.dll only to notify, so it starts beside
// nothing.
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console_output.h"
#include "doctor.h"
#include "drop_rule.h"
#include "service_link.h"
#include "slot_state.h"

namespace {

const char kUsage[] = "usage: vorn-notify [CODE | --unsupported | --show]... | --doctor";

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

using vorn::notifier::ReadSlot;
using vorn::notifier::ServiceLink;
using vorn::notifier::SlotState;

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

bool NotifyUpgrade(int32_t code, Tally& tally, const ServiceLink& service) {
    const SlotState slot = ReadSlot();
    const Tally before = tally;
    tally = vorn::hostlink::Counted(before, code);
    const bool dropped = vorn::hostlink::Drops(before, tally);
    service.NotifyUpgradeEvent(code);  // counted by the DLL whether or not it can be delivered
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

bool NotifyUnsupported(const ServiceLink& service) {
    if (const char* why = ReadSlot().whyUndeliverable()) {
        std::printf("vorn-notify: NotifyUnsupportedType() not delivered: %s\n", why);
        return false;
    }
    const bool posted = service.NotifyUnsupportedType() != FALSE;
    std::printf("vorn-notify: NotifyUnsupportedType() %s\n", posted ? "posted" : "failed");
    return posted;
}

// Loads VornService.dll at the first notification; false, having said why, when it does
// not load.
bool Linked(ServiceLink& service) {
    std::string problem;
    if (service.Load(problem)) {
        return true;
    }
    std::printf("vorn-notify: %s\n", problem.c_str());
    return false;
}

bool Perform(const Action& action, Tally& tally, ServiceLink& service) {
    switch (action.kind) {
    case Action::kUpgradeEvent:
        return Linked(service) && NotifyUpgrade(action.code, tally, service);
    case Action::kUnsupported:
        return Linked(service) && NotifyUnsupported(service);
    case Action::kShow:
        Show();
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    vorn::common::SetUpConsoleOutput();
    if (argc == 2 && std::strcmp(argv[1], "--doctor") == 0) {
        return vorn::notifier::Doctor();
    }
    std::vector<Action> actions;
    if (!ParseActions(argc, argv, actions)) {
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    Tally tally;
    ServiceLink service;
    bool allPosted = true;
    for (const Action& action : actions) {
        allPosted = Perform(action, tally, service) && allPosted;
        std::fflush(stdout);
    }
    return allPosted ? 0 : 1;
}
