#include "shared_slot.h"

namespace vorn::hostlink {
namespace {

constexpr wchar_t kSlotName[] = L"VornHWND";
constexpr DWORD kSlotSize = sizeof(uint32_t);

// A namespace-scope object, so that the slot exists before any export can be called.
SharedHwndSlot g_slot;

}  // namespace

SharedHwndSlot::SharedHwndSlot()
    : mapping_(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSlotSize,
                                  kSlotName)),
      view_(mapping_ != nullptr
                ? static_cast<uint32_t*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, 0))
                : nullptr) {}

// Other processes write the value at any time: every access is one aligned 32-bit access.
HWND SharedHwndSlot::Read() const {
    if (view_ == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(__atomic_load_n(view_, __ATOMIC_RELAXED)));
}

void SharedHwndSlot::Write(HWND hwnd) {
    if (view_ == nullptr) {
        return;
    }
    __atomic_store_n(view_, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd)),
                     __ATOMIC_RELAXED);
    FlushViewOfFile(view_, kSlotSize);
}

SharedHwndSlot& HwndSlot() { return g_slot; }

}  // namespace vorn::hostlink
