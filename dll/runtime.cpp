// SPDX-License-Identifier: MIT
// The little of the C++ runtime that the DLL uses, when the runtime is linked statically.
//
// A static libstdc++ brings its exception machinery, an emergency exception pool on the
// heap and, through its thread support, winpthreads, which takes a TLS index at every load
// and never gives it back. None of that survives a host that loads and frees the DLL in a
// loop, and an exception could not cross into the host anyway (the DLL's own unwinder does
// not know the host's frames). So the DLL is built without exceptions and these are the
// only runtime pieces it needs: allocation on the C runtime's heap, which the host's
// std::wstring also frees into, and the library's error paths, which end the process as an
// exception that nobody can catch would.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

[[noreturn]] void OutOfMemoryOrLogicError() { std::abort(); }

void* Allocate(std::size_t size) {
    void* memory = std::malloc(size != 0 ? size : 1);
    if (memory == nullptr) {
        OutOfMemoryOrLogicError();
    }
    return memory;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace std {

void __throw_bad_alloc() { OutOfMemoryOrLogicError(); }
void __throw_bad_array_new_length() { OutOfMemoryOrLogicError(); }
void __throw_length_error(const char*) { OutOfMemoryOrLogicError(); }
void __throw_logic_error(const char*) { OutOfMemoryOrLogicError(); }
void __throw_out_of_range_fmt(const char*, ...) { OutOfMemoryOrLogicError(); }

}  // namespace std
