#include "shared_slot.h"

#include "VornService.h"

namespace vorn::hostlink {
namespace {

constexpr DWORD kSlotSize = sizeof(uint32_t);

// A namespace-scope object, so that the slot exists before any export can be called.
SharedHwndSlot g_slot;

// Whether `view` is what the slot needs: committed, read-write, shared memory. A name
// held by an image section or a reserved one maps as something else, which would be
// read-only or inaccessible, or would hand out its own bytes as a window handle.
bool IsReadWriteSharedMemory(const void* view) {
    MEMORY_BASIC_INFORMATION info;
    return VirtualQuery(view, &info, sizeof(info)) == sizeof(info) && info.Type == MEM_MAPPED &&
           info.State == MEM_COMMIT && info.Protect == PAGE_READWRITE &&
           info.RegionSize >= kSlotSize;
}

}  // namespace

SharedHwndSlot::SharedHwndSlot()
    : mapping_(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSlotSize,
                                  VORN_HWND_SLOT_NAME)) {
    if (!mapping_) {
        return;
    }
    view_.reset(MapViewOfFile(mapping_.get(), FILE_MAP_ALL_ACCESS, 0, 0, kSlotSize));
    if (!view_ || !IsReadWriteSharedMemory(view_.get())) {
        view_.reset();
        mapping_.reset();
    }
}

SharedHwndSlot::~SharedHwndSlot() {
    // At process exit other threads may still read the view: leave it to the system.
    view_.release();
    mapping_.release();
}

// Other processes write the value at any time: every access is one aligned 32-bit access.
HWND SharedHwndSlot::Read() const {
    if (!view_) {
        return nullptr;
    }
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(__atomic_load_n(Value(), __ATOMIC_RELAXED)));
}

void SharedHwndSlot::Write(HWND hwnd) {
    if (!view_) {
        return;
    }
    __atomic_store_n(Value(), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd)),
                     __ATOMIC_RELAXED);
    FlushViewOfFile(view_.get(), kSlotSize);
}

SharedHwndSlot& HwndSlot() { return g_slot; }

}  // namespace vorn::hostlink
