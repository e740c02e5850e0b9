// The least a DLL can do for the host link: create (or open) and map the 4-byte block at
// load, as VornService.dll does, and nothing else. The benchmark's yardstick for loading.
#include <windows.h>

#include "VornService.h"

namespace {

struct Slot {
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4,
                                        VORN_HWND_SLOT_NAME);
    void* view = mapping != nullptr ? MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0) : nullptr;
};

Slot g_slot;

}  // namespace

extern "C" __declspec(dllexport) void* __cdecl MinimalSlot_View(void) { return g_slot.view; }
