// vorn-notify: posts notifications to the host window stored in the session's slot.
//   vorn-notify CODE...        NotifyUpgradeEvent(CODE) for each 32-bit integer CODE
//   vorn-notify --unsupported  NotifyUnsupportedType()
//   vorn-notify --show         the handle in the slot, whether it is a live window, its process
// Actions run in the order given, in one process. Exit 0 when every posting went through,
// 1 when one failed, 2 (with a usage line on stderr) for bad arguments.
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "VornService.h"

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

// Reads the slot from outside, as any process of the session may.
uint32_t ReadSlot(bool& present) {
    HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, L"VornHWND");
    uint32_t value = 0;
    const void* view = mapping != nullptr ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 4) : nullptr;
    present = view != nullptr;
    if (view != nullptr) {
        value = *static_cast<const volatile uint32_t*>(view);
        UnmapViewOfFile(view);
    }
    if (mapping != nullptr) {
        CloseHandle(mapping);
    }
    return value;
}

void Show() {
    bool present = false;
    const uint32_t value = ReadSlot(present);
    if (!present) {
        std::printf("vorn-notify: the slot is not available in this session\n");
        return;
    }
    HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
    DWORD process = 0;
    if (value != 0 && IsWindow(window)) {
        GetWindowThreadProcessId(window, &process);
        std::printf("vorn-notify: slot holds 0x%08X, a live window of process %lu\n",
                    static_cast<unsigned>(value), process);
    } else {
        std::printf("vorn-notify: slot holds 0x%08X, %s\n", static_cast<unsigned>(value),
                    value == 0 ? "no window stored yet" : "not a live window");
    }
}

bool Perform(const Action& action) {
    switch (action.kind) {
    case Action::kUpgradeEvent:
        NotifyUpgradeEvent(action.code);
        std::printf("vorn-notify: NotifyUpgradeEvent(%d)\n", action.code);
        return true;
    case Action::kUnsupported: {
        const bool posted = NotifyUnsupportedType() != FALSE;
        std::printf("vorn-notify: NotifyUnsupportedType() %s\n", posted ? "posted" : "failed");
        return posted;
    }
    case Action::kShow:
        Show();
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Action> actions;
    if (!ParseActions(argc, argv, actions)) {
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    bool allPosted = true;
    for (const Action& action : actions) {
        allPosted = Perform(action) && allPosted;
        std::fflush(stdout);
    }
    return allPosted ? 0 : 1;
}
