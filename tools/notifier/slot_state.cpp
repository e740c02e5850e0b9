// SPDX-License-Identifier: MIT
#include "slot_state.h"

#include <cstdio>
#include <vector>

#include "VornService.h"
#include "proc_address.h"
#include "slot_view.h"
#include "utf8.h"
#include "win32_owners.h"

namespace vorn::notifier {
namespace {

using win32::UniqueHandle;
using win32::UniqueView;

// The object's type as the system names it (NtQueryObject's ObjectTypeInformation).
std::string TypeName(HANDLE object) {
    using QueryFn = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    const auto query = win32::ProcAddress<QueryFn>(GetModuleHandleW(L"ntdll.dll"), "NtQueryObject");
    std::vector<unsigned char> buffer(1024);
    constexpr int kObjectTypeInformation = 2;
    if (query == nullptr ||
        query(object, kObjectTypeInformation, buffer.data(), static_cast<ULONG>(buffer.size()), nullptr) < 0) {
        return "unknown";
    }
    // The record starts with the type's name as a counted text: its length in bytes, its
    // room, and a pointer to its units.
    struct CountedText {
        USHORT bytes;
        USHORT room;
        const wchar_t* units;
    };
    const auto* name = reinterpret_cast<const CountedText*>(buffer.data());
    return common::Utf8(std::wstring(name->units, name->bytes / sizeof(wchar_t)));
}

// What kind of section holds the name, as its view shows it.
std::string SectionKind(HANDLE section) {
    const UniqueView view(MapViewOfFile(section, FILE_MAP_READ, 0, 0, hostlink::kSlotSize));
    MEMORY_BASIC_INFORMATION info;
    if (!view || VirtualQuery(view.get(), &info, sizeof(info)) != sizeof(info)) {
        return "a " + TypeName(section) + " that this process may not map";
    }
    if (info.Type == MEM_IMAGE) {
        return "an image section (a program file mapped under that name)";
    }
    if (info.State != MEM_COMMIT) {
        return "a reserved section, whose pages are not committed";
    }
    return "a section that this process may not write";
}

// The kinds of kernel object other than sections that can hold a name, tried in turn;
// what the system calls the one found is NtQueryObject's.
std::string KindByOpening() {
    struct Kind {
        const char* name;  // with its article
        HANDLE (*open)();
    };
    static const Kind kinds[] = {
        {"a mutex", [] { return OpenMutexW(SYNCHRONIZE, FALSE, VORN_HWND_SLOT_NAME); }},
        {"an event", [] { return OpenEventW(SYNCHRONIZE, FALSE, VORN_HWND_SLOT_NAME); }},
        {"a semaphore", [] { return OpenSemaphoreW(SYNCHRONIZE, FALSE, VORN_HWND_SLOT_NAME); }},
        {"a waitable timer", [] { return OpenWaitableTimerW(SYNCHRONIZE, FALSE, VORN_HWND_SLOT_NAME); }},
        {"a job object", [] { return OpenJobObjectW(JOB_OBJECT_QUERY, FALSE, VORN_HWND_SLOT_NAME); }},
    };
    for (const Kind& kind : kinds) {
        if (const UniqueHandle object{kind.open()}) {
            return std::string(kind.name) + " (type " + TypeName(object.get()) + ")";
        }
    }
    return "an object that this process may not open";
}

}  // namespace

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", static_cast<unsigned>(value));
    return text;
}

SlotState ReadSlot() {
    SlotState state;
    const UniqueHandle mapping(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, VORN_HWND_SLOT_NAME));
    const UniqueView view = hostlink::MapSlotView(mapping.get());
    state.available = static_cast<bool>(view);
    if (state.available) {
        state.value = hostlink::ReadSlotValue(view.get());
    }
    if (state.value != 0 && IsWindow(state.window())) {
        GetWindowThreadProcessId(state.window(), &state.process);
    }
    return state;
}

std::string WhatHoldsTheName() {
    const UniqueHandle section(OpenFileMappingW(FILE_MAP_READ, FALSE, VORN_HWND_SLOT_NAME));
    if (section) {
        return SectionKind(section.get());
    }
    if (GetLastError() == ERROR_FILE_NOT_FOUND) {
        return {};
    }
    return KindByOpening();
}

}  // namespace vorn::notifier
