# SPDX-License-Identifier: MIT
# Checks that the DLL is a 32-bit x86 PE DLL whose import table names only system DLLs:
# Vorn.dll is bound at the first call that needs it, so that a host starts without it.
#   cmake -DOBJDUMP=... -DDLL=... [-DSHARED_RUNTIME=ON] -P check_imports.cmake
cmake_policy(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/read_pe.cmake)
vorn_read_pe(-p)

# shell32 and shlwapi are loaded only when the purchase data folder is first asked for.
set(allowed kernel32.dll user32.dll msvcrt.dll)
if(SHARED_RUNTIME)
  list(APPEND allowed libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" names "${dump}")
set(imports "")
foreach(line IN LISTS names)
  string(REGEX REPLACE "DLL Name: *" "" name "${line}")
  string(STRIP "${name}" name)
  list(APPEND imports ${name})
  string(TOLOWER "${name}" lower)
  if(NOT lower IN_LIST allowed AND NOT lower MATCHES "^api-ms-win-")
    message(FATAL_ERROR "${DLL} imports ${name}, which is not a system DLL")
  endif()
endforeach()
message(STATUS "imports: ${imports}")
