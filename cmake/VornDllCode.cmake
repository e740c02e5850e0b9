# SPDX-License-Identifier: MIT
# What code that goes into VornService.dll is built with: no C++ runtime of its own, its
# own stack guard, and mingw-w64's DLL start file alone.

# vorn_compile_as_dll_code(TARGET): TARGET's code goes into VornService.dll, which carries
# no C++ runtime of its own (see vorn_link_with_dll_start_file_only): no exceptions and no
# RTTI, whose machinery would come with them, and no thread-safe statics, whose guard
# would bring the runtime's thread support. C++20, so that std::wstring's members are
# built into the DLL from the headers instead of taken from libstdc++'s own copy, which
# throws. The shared runtime is loaded once per process and keeps its exceptions, so that
# a failed allocation reaches the host: then this does nothing.
function(vorn_compile_as_dll_code target)
  if(VORN_SHARED_RUNTIME)
    return()
  endif()
  set_target_properties(${target} PROPERTIES CXX_STANDARD 20)
  # With symbols, which only the DLL keeps (vorn_separate_symbols); others strip them.
  target_compile_options(${target} PRIVATE -g
    $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti -fno-threadsafe-statics>
    -fno-asynchronous-unwind-tables)
endfunction()

# vorn_protect_stack(TARGET): the stack protector on TARGET's code. The guard and the
# failure routine are the DLL's own (dll/stack_guard.c, library vorn_stack_guard), not
# libssp's, which would seed from advapi32 at every load; programs that link such code
# get them too.
function(vorn_protect_stack target)
  target_compile_options(${target} PRIVATE -fstack-protector-strong)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    target_link_libraries(${target} INTERFACE vorn_stack_guard)
  endif()
endfunction()

# vorn_link_with_dll_start_file_only(TARGET): a DLL that a host may load without end,
# linked with mingw-w64's own DLL start file (dllcrt2.o) and not GCC's start files, whose
# crtbegin.o looks for libgcc_s_dw2-1.dll at each load.
function(vorn_link_with_dll_start_file_only target)
  execute_process(COMMAND ${VORN_GCC_CXX} -print-file-name=dllcrt2.o
                  OUTPUT_VARIABLE dll_startup OUTPUT_STRIP_TRAILING_WHITESPACE)
  target_link_options(${target} PRIVATE -nostartfiles ${dll_startup})
endfunction()
