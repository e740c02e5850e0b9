/* SPDX-License-Identifier: MIT */
// Owners of Win32 resources: each closes what it holds when it goes, exactly once.
// release() hands the resource over without closing it, where one is kept on purpose.
// Header-only, so that the DLL, the programs beside it and the tests share them.
#pragma once

#include <windows.h>

#include <utility>

namespace vorn::win32 {

template <typename Kind>
class Unique {
public:
    using Value = typename Kind::Value;

    Unique() = default;
    explicit Unique(Value value) : value_(value) {}
    ~Unique() { reset(); }
    Unique(Unique&& other) noexcept : value_(other.release()) {}
    Unique& operator=(Unique&& other) noexcept {
        reset(other.release());
        return *this;
    }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;

    Value get() const { return value_; }
    explicit operator bool() const { return Kind::Valid(value_); }
    Value release() { return std::exchange(value_, Value{}); }
    void reset(Value value = Value{}) {
        if (Kind::Valid(value_)) {
            Kind::Close(value_);
        }
        value_ = value;
    }

private:
    Value value_{};
};

// A kernel object handle; null and INVALID_HANDLE_VALUE both count as none.
struct HandleKind {
    using Value = HANDLE;
    static bool Valid(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    static void Close(HANDLE handle) { CloseHandle(handle); }
};
using UniqueHandle = Unique<HandleKind>;

// A mapped view of a file mapping.
struct ViewKind {
    using Value = void*;
    static bool Valid(const void* view) { return view != nullptr; }
    static void Close(const void* view) { UnmapViewOfFile(view); }
};
using UniqueView = Unique<ViewKind>;

// A window of this thread's, destroyed by it.
struct WindowKind {
    using Value = HWND;
    static bool Valid(HWND window) { return window != nullptr; }
    static void Close(HWND window) { DestroyWindow(window); }
};
using UniqueWindow = Unique<WindowKind>;

// A message-only window of this thread: it receives posted messages and shows nothing.
inline UniqueWindow CreateMessageWindow() {
    return UniqueWindow(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        nullptr, nullptr));
}

// A GDI font of this process's, such as one made for a window's controls.
struct FontKind {
    using Value = HFONT;
    static bool Valid(HFONT font) { return font != nullptr; }
    static void Close(HFONT font) { DeleteObject(font); }
};
using UniqueFont = Unique<FontKind>;

// A loaded module's reference.
struct ModuleKind {
    using Value = HMODULE;
    static bool Valid(HMODULE module) { return module != nullptr; }
    static void Close(HMODULE module) { FreeLibrary(module); }
};
using UniqueModule = Unique<ModuleKind>;

// A started process: its process and thread handles.
struct UniqueProcess {
    UniqueHandle process;
    UniqueHandle thread;
    DWORD id = 0;

    UniqueProcess() = default;
    explicit UniqueProcess(const PROCESS_INFORMATION& info)
        : process(info.hProcess), thread(info.hThread), id(info.dwProcessId) {}
};

}  // namespace vorn::win32
