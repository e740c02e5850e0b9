# SPDX-License-Identifier: MIT
# Reads a shipped image's PDB as a Windows debugger would need it: the PDB's GUID and age
# are the ones of the image's CodeView debug directory entry, which names the PDB by file
# name; and the PDB names a known function of each part of the DLL with the source file and
# line its code starts at, or, with PUBLICS (a GNU ld PDB, which has no lines), each of the
# public symbols listed.
#   cmake -DDLL=IMAGE -DPDB=... -DREADOBJ=llvm-readobj -DPDBUTIL=llvm-pdbutil [-DPUBLICS=a|b]
#         -P check_pdb.cmake
cmake_policy(VERSION 3.21)
function(run out)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The debug directory's GUID as its 16 bytes are stored: the first three fields little-endian.
run(directory ${READOBJ} --coff-debug-directory ${DLL})
if(NOT directory MATCHES "PDBGUID: \\(([0-9A-F ]+)\\)[ \n]*PDBAge: ([0-9]+)[ \n]*PDBFileName: ([^\n]*)")
  message(FATAL_ERROR "${DLL} has no CodeView debug directory entry:\n${directory}")
endif()
set(age ${CMAKE_MATCH_2})
set(named ${CMAKE_MATCH_3})
string(REPLACE " " ";" b "${CMAKE_MATCH_1}")
list(GET b 3 b3)
list(GET b 2 b2)
list(GET b 1 b1)
list(GET b 0 b0)
list(GET b 5 b5)
list(GET b 4 b4)
list(GET b 7 b7)
list(GET b 6 b6)
list(SUBLIST b 8 8 tail)
string(REPLACE ";" "" tail "${tail}")
set(guid "${b3}${b2}${b1}${b0}${b5}${b4}${b7}${b6}${tail}")
get_filename_component(pdb_name ${PDB} NAME)
if(NOT named STREQUAL pdb_name)
  message(FATAL_ERROR "${DLL} names its PDB \"${named}\", not \"${pdb_name}\"")
endif()

run(summary ${PDBUTIL} dump --summary ${PDB})
if(NOT summary MATCHES "Age: ([0-9]+)\n *GUID: {([0-9A-F-]+)}")
  message(FATAL_ERROR "${PDB} has no age and GUID:\n${summary}")
endif()
string(REPLACE "-" "" pdb_guid "${CMAKE_MATCH_2}")
if(NOT pdb_guid STREQUAL guid OR NOT CMAKE_MATCH_1 STREQUAL age)
  message(FATAL_ERROR "${PDB} is GUID ${pdb_guid} age ${CMAKE_MATCH_1}; ${DLL} asks for "
                      "GUID ${guid} age ${age}")
endif()

if(PUBLICS)
  run(publics ${PDBUTIL} dump --publics ${PDB})
  string(REPLACE "|" ";" PUBLICS "${PUBLICS}")
  foreach(symbol IN LISTS PUBLICS)
    if(NOT publics MATCHES "S_PUB32 \\[size = [0-9]+\\] `${symbol}`")
      message(FATAL_ERROR "${PDB} has no public symbol ${symbol}")
    endif()
  endforeach()
  message(STATUS "${PDB} matches ${DLL}: GUID ${guid}, age ${age}, and names ${PUBLICS}")
  return()
endif()

# Each function's offset from its S_GPROC32 record; the source file and first line of the
# line table block that starts there.
run(dump ${PDBUTIL} dump --symbols -l ${PDB})
# Brackets would keep a list from splitting where they do not pair.
string(REPLACE ";" "," dump "${dump}")
string(REPLACE "[" "<" dump "${dump}")
string(REPLACE "]" ">" dump "${dump}")
string(REPLACE "\n" ";" lines "${dump}")
set(functions
  "VornService::Instance => service/service_object.cpp"
  "VornService::GetPrice => service/catalog.cpp"
  "VornService::BuyUpgrade => service/purchase.cpp"
  "VornService_GetItems => service/c_interface.cpp"
  "vorn::service::SelectOffer => service/offer_selection.cpp"
  "SetVornHwnd => hostlink/exports.cpp"
  "vorn::hostlink::SharedHwndSlot::Read => hostlink/shared_slot.cpp"
  "DllMain => dll/dll_main.cpp"
  "VornServiceEntry => dll/entry.c")
foreach(entry IN LISTS functions)
  string(REPLACE " => " ";" fields "${entry}")
  list(GET fields 0 function)
  list(GET fields 1 source)
  set(offset "")
  set(file "")
  set(found "")
  set(after_record OFF)
  foreach(line IN LISTS lines)
    if(line MATCHES "^(/[^ ]+) \\((MD5|no checksum)")
      set(file "${CMAKE_MATCH_1}")
    elseif(line MATCHES "S_GPROC32 <[^`]*`(.*)`$")
      set(after_record OFF)
      if(CMAKE_MATCH_1 STREQUAL function)
        set(after_record ON)
      endif()
    elseif(after_record AND line MATCHES "addr = 0001:([0-9]+)")
      math(EXPR offset "${CMAKE_MATCH_1}" OUTPUT_FORMAT HEXADECIMAL)
      set(after_record OFF)
    endif()
  endforeach()
  if(NOT offset)
    message(FATAL_ERROR "${PDB} has no procedure record of ${function}")
  endif()
  # Line table blocks come before the symbols: look again, now that the offset is known.
  string(REGEX REPLACE "^0x" "" offset "${offset}")
  string(TOUPPER "${offset}" offset)
  string(LENGTH "${offset}" digits)
  math(EXPR pad "8 - ${digits}")
  string(REPEAT "0" ${pad} zeros)
  set(start "0001:${zeros}${offset}-")
  set(in_block OFF)
  foreach(line IN LISTS lines)
    if(line MATCHES "^(/[^ ]+) \\((MD5|no checksum)")
      set(file "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ${start}")
      set(in_block ON)
    elseif(in_block AND line MATCHES "^ +([0-9]+) [0-9A-F]+ ")
      set(found "${file}:${CMAKE_MATCH_1}")
      break()
    endif()
  endforeach()
  if(NOT found MATCHES "/${source}:[1-9][0-9]*$")
    message(FATAL_ERROR "${PDB} gives ${function} (at 0001:${offset}) no line of ${source}: "
                        "\"${found}\"")
  endif()
  message(STATUS "${function}: ${found}")
endforeach()
message(STATUS "${PDB} matches ${DLL}: GUID ${guid}, age ${age}")
