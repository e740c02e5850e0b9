/* SPDX-License-Identifier: MIT */
// What the tests of the shared window slot share: reading the slot from outside, a window
// of this process that children post to, a host process that holds the slot, and objects
// of other kinds that squat on its name.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "VornService.h"
#include "hang_guard.h"
#include "module_path.h"
#include "process.h"
#include "slot_view.h"
#include "win32_owners.h"

namespace vorn::test {

using vorn::win32::UniqueHandle;
using vorn::win32::UniqueView;

// The value in the session's slot, read from outside the DLL; 0 when no process holds it.
inline uint32_t ReadSlot() {
    const UniqueHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, VORN_HWND_SLOT_NAME));
    if (!mapping) {
        return 0;
    }
    const UniqueView view(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, sizeof(uint32_t)));
    return view ? vorn::hostlink::ReadSlotValue(view.get()) : 0;
}

inline HWND AsHandle(uint32_t value) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(value)); }

struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Posted& other) const {
        return message == other.message && wParam == other.wParam && lParam == other.lParam;
    }
};

inline void PrintTo(const Posted& posted, std::ostream* os) {
    *os << std::hex << "{0x" << posted.message << ", " << std::dec
        << static_cast<int32_t>(posted.wParam) << ", " << posted.lParam << "}";
}

inline Posted UpgradeEvent(int32_t code) {
    return {VORN_WM_UPGRADE_EVENT, static_cast<WPARAM>(code), 0};
}
inline const Posted kUnsupported = {VORN_WM_UNSUPPORTED_TYPE, 0, 0};

// A message-only window of this process; children post to it.
class MessageWindow {
public:
    MessageWindow() : window_(vorn::win32::CreateMessageWindow()) {}

    uint32_t value() const {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window_.get()));
    }

    // Everything posted to it so far, in order.
    std::vector<Posted> Drain() {
        std::vector<Posted> posted;
        MSG msg;
        while (PeekMessageW(&msg, window_.get(), VORN_WM_UPGRADE_EVENT, VORN_WM_UNSUPPORTED_TYPE,
                            PM_REMOVE)) {
            posted.push_back({msg.message, msg.wParam, msg.lParam});
        }
        return posted;
    }

private:
    vorn::win32::UniqueWindow window_;
};

// A host process that stores a handle and holds the slot until the object goes.
class SlotHolder {
public:
    explicit SlotHolder(uint32_t handle) {
        // Each holder's own events: a second holder must not find the first one's set.
        static int holders = 0;
        const std::wstring suffix =
            std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++holders);
        const std::wstring readyName = L"VornTestReady" + suffix;
        const std::wstring quitName = L"VornTestQuit" + suffix;
        ready_.reset(CreateEventW(nullptr, TRUE, FALSE, readyName.c_str()));
        quit_.reset(CreateEventW(nullptr, TRUE, FALSE, quitName.c_str()));
        wchar_t hex[16];
        wsprintfW(hex, L"%x", handle);
        process_ = std::make_unique<vorn::test::ChildProcess>(
            L"\"" + vorn::common::ExecutableFolder() + L"slot_holder.exe\" " + hex + L" " +
            readyName + L" " + quitName);
    }
    ~SlotHolder() {
        SetEvent(quit_.get());
        process_.reset();
    }
    bool WaitUntilStored() { return WaitForSingleObject(ready_.get(), kHangGuardMs) == WAIT_OBJECT_0; }
    int Quit() {
        SetEvent(quit_.get());
        return process_->Wait();
    }

private:
    UniqueHandle ready_;
    UniqueHandle quit_;
    std::unique_ptr<vorn::test::ChildProcess> process_;
};

inline UniqueHandle CreateMutexSquatter() {
    return UniqueHandle(CreateMutexW(nullptr, FALSE, VORN_HWND_SLOT_NAME));
}

// An image section of this very executable: mapped, it is read-only and starts with "MZ".
inline UniqueHandle CreateImageSquatter() {
    const UniqueHandle file(CreateFileW(vorn::common::ExecutablePath().c_str(), GENERIC_READ,
                                        FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) {
        return UniqueHandle();
    }
    return UniqueHandle(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY | SEC_IMAGE, 0, 0,
                                           VORN_HWND_SLOT_NAME));
}

// A section whose pages are only reserved: its view has no access at all.
inline UniqueHandle CreateReservedSquatter() {
    return UniqueHandle(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr,
                                           PAGE_READWRITE | SEC_RESERVE, 0, 0x10000,
                                           VORN_HWND_SLOT_NAME));
}

}  // namespace vorn::test
