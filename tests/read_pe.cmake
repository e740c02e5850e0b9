# Included by the checks of the built DLL: vorn_read_pe(OPTIONS...) sets `dump` to what
# objdump prints of ${DLL} with those options, and stops the check when objdump fails or
# the file is no 32-bit x86 PE DLL.
macro(vorn_read_pe)
  execute_process(COMMAND ${OBJDUMP} ${ARGN} ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} ${ARGN} ${DLL} failed")
  elseif(NOT dump MATCHES "file format pei-i386")
    message(FATAL_ERROR "${DLL} is not a PE32 i386 file")
  elseif(NOT dump MATCHES "Characteristics [^\n]*\n([^\n]*\n)*[ \t]*DLL\n")
    message(FATAL_ERROR "${DLL} is not marked as a DLL")
  endif()
endmacro()
