# Checks that the DLL is a 32-bit x86 PE DLL whose import table names only system DLLs
# and Vorn.dll.
#   cmake -DOBJDUMP=... -DDLL=... [-DSHARED_RUNTIME=ON] -P check_imports.cmake
cmake_policy(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/read_pe.cmake)
vorn_read_pe(-p)

# shell32 and shlwapi are loaded only when the purchase data folder is first asked for.
set(allowed kernel32.dll user32.dll msvcrt.dll vorn.dll)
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
    message(FATAL_ERROR "${DLL} imports ${name}, which is neither a system DLL nor Vorn.dll")
  endif()
endforeach()
if(NOT "Vorn.dll" IN_LIST imports)
  message(FATAL_ERROR "${DLL} does not import Vorn.dll")
endif()
message(STATUS "imports: ${imports}")
