// SPDX-License-Identifier: MIT
#include "doctor.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "console_output.h"
#include "slot_state.h"
#include "utf8.h"
#include "win32_owners.h"

namespace vorn::notifier {
namespace {

using win32::UniqueHandle;

void Finding(const char* topic, const std::string& text) {
    common::WriteLine(stdout, std::string("vorn-notify --doctor: ") + topic + ": " + text);
}

std::string ImagePath(DWORD process) {
    const UniqueHandle handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
    // A path may be as long as the system's longest, 32,767 units, past MAX_PATH.
    std::wstring path(32768, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    if (!handle || !QueryFullProcessImageNameW(handle.get(), 0, path.data(), &size)) {
        return "its image path cannot be read";
    }
    path.resize(size);
    return common::Utf8(path);
}

// The integrity level of a process's token (0x3000 medium, 0x2000 low ...); 0 when it
// cannot be read.
DWORD IntegrityLevel(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) {
        return 0;
    }
    const UniqueHandle owned(token);
    unsigned char buffer[64];
    DWORD size = 0;
    if (!GetTokenInformation(token, TokenIntegrityLevel, buffer, sizeof(buffer), &size)) {
        return 0;
    }
    const PSID sid = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(buffer)->Label.Sid;
    return *GetSidSubAuthority(sid, *GetSidSubAuthorityCount(sid) - 1u);
}

bool SlotUsable(const SlotState& slot) {
    if (slot.available) {
        Finding("slot", "available: a 4-byte block named VornHWND in this session");
        return true;
    }
    const std::string holder = WhatHoldsTheName();
    if (holder.empty()) {
        Finding("slot", "no process of this session holds it; start the host, which creates it "
                        "when it loads VornService.dll");
    } else {
        Finding("slot", "not available: the name VornHWND is held by " + holder +
                            "; end the program that created it (or log on again), then restart the host");
    }
    return false;
}

bool WindowLive(const SlotState& slot) {
    if (slot.value == 0) {
        Finding("value", "0: no window stored; the host calls SetVornHwnd with its main window "
                         "at start-up");
        return false;
    }
    Finding("value", Hex(slot.value));
    if (!slot.live()) {
        Finding("window", Hex(slot.value) + " is not a window: the host that stored it has ended "
                                            "or destroyed it; start the host again");
        return false;
    }
    Finding("window", Hex(slot.value) + " is a live window of process " +
                          std::to_string(slot.process) + " (" + ImagePath(slot.process) + ")");
    return true;
}

enum class Answer { kResponds, kHung, kGone };

// A call that fails at once because the window went is no time-out.
Answer ThreadResponds(HWND window) {
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, kRespondMs, &answer)) {
        Finding("thread", "responds");
        return Answer::kResponds;
    }
    if (GetLastError() == ERROR_INVALID_WINDOW_HANDLE || !IsWindow(window)) {
        Finding("window", "was destroyed while the doctor looked at it: the host closed it or "
                          "ended; start the host again");
        return Answer::kGone;
    }
    Finding("thread", "does not respond within " + std::to_string(kRespondMs) +
                          " ms; notifications wait in its queue until it pumps messages again");
    return Answer::kHung;
}

// Windows drops messages from a process of lower integrity to a window of higher.
bool MessagesPassTheFilter(DWORD windowProcess) {
    const UniqueHandle handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, windowProcess));
    const DWORD theirs = handle ? IntegrityLevel(handle.get()) : 0;
    const DWORD ours = IntegrityLevel(GetCurrentProcess());
    if (theirs == 0 || ours == 0) {
        Finding("integrity", "cannot be compared; if the host runs elevated, it must allow the "
                             "messages with ChangeWindowMessageFilterEx");
        return true;
    }
    if (theirs <= ours) {
        Finding("integrity", "the window's process runs at " + Hex(theirs) + ", this one at " +
                                 Hex(ours) + ": nothing filters the messages");
        return true;
    }
    Finding("integrity", "the window's process runs at " + Hex(theirs) + ", above this one's " +
                             Hex(ours) + ": Windows drops 0x8059 and 0x805A unless the host allows "
                             "them with ChangeWindowMessageFilterEx(window, message, MSGFLT_ALLOW, NULL)");
    return false;
}

}  // namespace

int Doctor() {
    const SlotState slot = ReadSlot();
    if (!SlotUsable(slot) || !WindowLive(slot)) {
        return 1;
    }
    const Answer answer = ThreadResponds(slot.window());
    if (answer == Answer::kGone || !MessagesPassTheFilter(slot.process)) {
        return 1;
    }
    return answer == Answer::kResponds ? 0 : 3;
}

}  // namespace vorn::notifier
