# SPDX-License-Identifier: MIT
# The signature table of the C exports (bindings/signatures.txt), read once, and the check
# programs made from it: a C file compiled against VornService.h, and a Pascal program
# compiled against the Pascal binding. Both fail to compile when a declaration differs
# from the table, and check at run time what only a run can see (ordinals, texts,
# offsets).

# vorn_read_signatures(TABLE): sets, in the caller's scope, sig_exports (the names, in the
# table's order), sig_kinds, sig_consts and sig_structs, and for each export
# sig_<name> = "ordinal;since;result;argument...", for each kind sig_kind_<kind> =
# "size;C type", for each constant sig_const_<name> = its value, for each structure
# sig_size_<struct> and sig_fields_<struct> (its field names), for each field
# sig_field_<struct>_<name> = "offset;size".
macro(vorn_read_signatures table)
  file(STRINGS ${table} sig_lines REGEX "^(kind|export|struct|field|const) ")
  set(sig_exports "")
  set(sig_kinds "")
  set(sig_consts "")
  set(sig_structs "")
  foreach(sig_line IN LISTS sig_lines)
    string(REGEX MATCHALL "[^ ]+" sig_words "${sig_line}")
    list(POP_FRONT sig_words sig_what sig_name)
    if(sig_what STREQUAL "kind")
      list(POP_FRONT sig_words sig_size)
      list(JOIN sig_words " " sig_type)
      set(sig_kind_${sig_name} "${sig_size};${sig_type}")
      list(APPEND sig_kinds ${sig_name})
    elseif(sig_what STREQUAL "export")
      set(sig_${sig_name} "${sig_words}")
      list(APPEND sig_exports ${sig_name})
    elseif(sig_what STREQUAL "struct")
      set(sig_struct ${sig_name})
      list(APPEND sig_structs ${sig_name})
      set(sig_size_${sig_name} "${sig_words}")
      set(sig_fields_${sig_name} "")
    elseif(sig_what STREQUAL "field")
      set(sig_field_${sig_struct}_${sig_name} "${sig_words}")
      list(APPEND sig_fields_${sig_struct} ${sig_name})
    else()
      set(sig_const_${sig_name} "${sig_words}")
      list(APPEND sig_consts ${sig_name})
    endif()
  endforeach()
endmacro()

# vorn_signature_fields(OUT STRUCT_TEMPLATE FIELD_TEMPLATE): for each structure of the
# table STRUCT_TEMPLATE, then FIELD_TEMPLATE for each of its fields, with @STRUCT@,
# @STRUCT_SIZE@, @FIELD@, @OFFSET@ and @SIZE@ put in (after vorn_read_signatures).
function(vorn_signature_fields out struct_template field_template)
  set(text "")
  foreach(STRUCT IN LISTS sig_structs)
    set(STRUCT_SIZE ${sig_size_${STRUCT}})
    string(CONFIGURE "${struct_template}" line @ONLY)
    string(APPEND text "${line}")
    foreach(FIELD IN LISTS sig_fields_${STRUCT})
      list(GET sig_field_${STRUCT}_${FIELD} 0 OFFSET)
      list(GET sig_field_${STRUCT}_${FIELD} 1 SIZE)
      string(CONFIGURE "${field_template}" line @ONLY)
      string(APPEND text "${line}")
    endforeach()
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# vorn_signature_consts(TEXTS NUMBERS TEXT_TEMPLATE NUMBER_TEMPLATE): each constant of the
# table in the template of its kind, with @NAME@ and @VALUE@ put in (a text's value without
# its quotes), the texts' lines in TEXTS and the numbers' in NUMBERS.
function(vorn_signature_consts texts numbers text_template number_template)
  set(text_lines "")
  set(number_lines "")
  foreach(NAME IN LISTS sig_consts)
    set(VALUE "${sig_const_${NAME}}")
    if(VALUE MATCHES "^\"(.*)\"$")
      set(VALUE "${CMAKE_MATCH_1}")
      string(CONFIGURE "${text_template}" line @ONLY)
      string(APPEND text_lines "${line}")
    else()
      string(CONFIGURE "${number_template}" line @ONLY)
      string(APPEND number_lines "${line}")
    endif()
  endforeach()
  set(${texts} "${text_lines}" PARENT_SCOPE)
  set(${numbers} "${number_lines}" PARENT_SCOPE)
endfunction()

# vorn_signatures_c(TABLE OUT): the C check. Each export's type must be the table's
# exactly (each kind's size is asserted too), each structure's layout and each constant
# likewise; at run time, each ordinal must name its export, and the texts must match.
function(vorn_signatures_c table out)
  vorn_read_signatures(${table})
  set(c "/* Made by the build from ${table}: do not edit. */\n")
  string(APPEND c "#include <stddef.h>\n#include <stdio.h>\n#include <wchar.h>\n#include \"VornService.h\"\n\n")
  string(APPEND c "#define SAME_TYPE(a, b) __builtin_types_compatible_p(a, b)\n\n")
  foreach(kind IN LISTS sig_kinds)
    list(GET sig_kind_${kind} 0 size)
    list(GET sig_kind_${kind} 1 type)
    if(NOT kind STREQUAL "void")
      string(APPEND c "_Static_assert(sizeof(${type}) == ${size}, \"kind ${kind}: ${type} is ${size} bytes\");\n")
    endif()
  endforeach()
  set(ordinals "")
  foreach(name IN LISTS sig_exports)
    set(row ${sig_${name}})
    list(POP_FRONT row ordinal since result)
    list(GET sig_kind_${result} 1 result_type)
    set(arg_types "")
    foreach(arg IN LISTS row)
      list(GET sig_kind_${arg} 1 arg_type)
      list(APPEND arg_types "${arg_type}")
    endforeach()
    if(NOT arg_types)
      set(arg_types void)
    endif()
    list(JOIN arg_types ", " args)
    string(APPEND c "_Static_assert(SAME_TYPE(__typeof__(&${name}), ${result_type} (__cdecl*)(${args})),\n"
                    "               \"${name} is declared as the table has it\");\n")
    string(APPEND ordinals "    {\"${name}\", ${ordinal}},\n")
  endforeach()
  vorn_signature_fields(fields
    "_Static_assert(sizeof(@STRUCT@) == @STRUCT_SIZE@, \"@STRUCT@ is @STRUCT_SIZE@ bytes\");\n"
    "_Static_assert(offsetof(@STRUCT@, @FIELD@) == @OFFSET@ && \
sizeof(((@STRUCT@*)0)->@FIELD@) == @SIZE@, \"@STRUCT@.@FIELD@\");\n")
  string(APPEND c "${fields}")
  vorn_signature_consts(texts numbers "    {L\"@NAME@\", @NAME@, L\"@VALUE@\"},\n"
    "_Static_assert((uint32_t)(@NAME@) == (uint32_t)@VALUE@u, \"@NAME@ is @VALUE@\");\n")
  string(APPEND c "${numbers}")
  string(APPEND c "
static const struct { const char* name; WORD ordinal; } kOrdinals[] = {\n${ordinals}};
static const struct { const wchar_t* name; const wchar_t* value; const wchar_t* expected; } kTexts[] = {\n${texts}};

int main(void) {
    HMODULE dll = LoadLibraryW(L\"VornService.dll\");
    int faults = 0;
    size_t i;
    if (dll == NULL) {
        printf(\"VornService.dll does not load (error %lu)\\n\", GetLastError());
        return 1;
    }
    for (i = 0; i < sizeof(kOrdinals) / sizeof(kOrdinals[0]); ++i) {
        FARPROC byName = GetProcAddress(dll, kOrdinals[i].name);
        if (byName == NULL || byName != GetProcAddress(dll, (LPCSTR)(ULONG_PTR)kOrdinals[i].ordinal)) {
            printf(\"%s is not export %u\\n\", kOrdinals[i].name, (unsigned)kOrdinals[i].ordinal);
            ++faults;
        }
    }
    for (i = 0; i < sizeof(kTexts) / sizeof(kTexts[0]); ++i) {
        if (wcscmp(kTexts[i].value, kTexts[i].expected) != 0) {
            printf(\"%ls is \\\"%ls\\\"\\n\", kTexts[i].name, kTexts[i].value);
            ++faults;
        }
    }
    if (faults == 0) {
        printf(\"the header and the DLL agree with all %u exports of the table\\n\",
               (unsigned)(sizeof(kOrdinals) / sizeof(kOrdinals[0])));
    }
    return faults == 0 ? 0 : 1;
}
")
  file(CONFIGURE OUTPUT ${out} CONTENT "${c}" @ONLY)
endfunction()

# The Pascal type of each kind, as the binding declares it.
set(VORN_PASCAL_TYPES
  bool=Boolean BOOL=BOOL int32=LongInt uint32=LongWord result=Vorn_Result window=HWND
  text_buffer=PWideChar text=PWideChar install_state=PVornService_InstallState
  "catalog_out=var Pointer" result_out=PVorn_Result installation=PVornService_Installation)

# vorn_signatures_pascal(TABLE OUT): the Pascal check. Each export is assigned to a
# procedure variable of the table's type, which the compiler refuses when they differ; at
# run time the kinds' sizes, the structure's layout and the constants are compared.
function(vorn_signatures_pascal table out)
  vorn_read_signatures(${table})
  foreach(entry IN LISTS VORN_PASCAL_TYPES)
    string(REPLACE "=" ";" entry "${entry}")
    list(GET entry 0 kind)
    list(GET entry 1 type)
    set(pascal_${kind} "${type}")
  endforeach()
  set(vars "")
  set(assignments "")
  set(sizes "")
  foreach(kind IN LISTS sig_kinds)
    if(NOT kind STREQUAL "void")
      list(GET sig_kind_${kind} 0 size)
      string(REPLACE "var " "" type "${pascal_${kind}}")
      string(APPEND sizes "  Expect(SizeOf(${type}) = ${size}, 'kind ${kind}: ${type} is ${size} bytes');\n")
    endif()
  endforeach()
  foreach(name IN LISTS sig_exports)
    set(row ${sig_${name}})
    list(POP_FRONT row ordinal since result)
    set(params "")
    set(index 0)
    foreach(arg IN LISTS row)
      math(EXPR index "${index} + 1")
      set(type "${pascal_${arg}}")
      if(type MATCHES "^var ")
        string(REPLACE "var " "" type "${type}")
        list(APPEND params "var A${index}: ${type}")
      else()
        list(APPEND params "A${index}: ${type}")
      endif()
    endforeach()
    list(JOIN params "; " params)
    if(params)
      set(params "(${params})")
    endif()
    if(result STREQUAL "void")
      string(APPEND vars "  F_${name}: procedure${params}; cdecl;\n")
    else()
      string(APPEND vars "  F_${name}: function${params}: ${pascal_${result}}; cdecl;\n")
    endif()
    string(APPEND assignments "  F_${name} := ${name};\n")
  endforeach()
  set(layouts "")
  foreach(struct IN LISTS sig_structs)
    string(APPEND layouts "  Layout_${struct}: ${struct};\n")
  endforeach()
  vorn_signature_fields(layout
    "  Expect(SizeOf(@STRUCT@) = @STRUCT_SIZE@, '@STRUCT@ is @STRUCT_SIZE@ bytes');\n"
    "  Expect((PtrUInt(Addr(Layout_@STRUCT@.@FIELD@)) - PtrUInt(Addr(Layout_@STRUCT@)) = @OFFSET@) and \
(SizeOf(Layout_@STRUCT@.@FIELD@) = @SIZE@), '@STRUCT@.@FIELD@');\n")
  vorn_signature_consts(texts numbers "  Expect(@NAME@ = '@VALUE@', '@NAME@');\n"
    "  Expect(LongWord(@NAME@) = LongWord(@VALUE@), '@NAME@');\n")
  string(REPLACE "0x" "$" numbers "${numbers}")  # Pascal writes hexadecimal so
  set(consts "${texts}${numbers}")
  list(LENGTH sig_exports count)
  file(CONFIGURE OUTPUT ${out} @ONLY CONTENT "{ Made by the build from ${table}: do not edit. }
program check_signatures;
{$MODE DELPHI}
{$APPTYPE CONSOLE}
uses
  Windows, VornService;

var
  Faults: Integer = 0;
${layouts}${vars}
procedure Expect(Holds: Boolean; const What: string);
begin
  if not Holds then
  begin
    WriteLn('not as the table has it: ', What);
    Inc(Faults);
  end;
end;

begin
${assignments}${sizes}${layout}${consts}  if Faults <> 0 then
    Halt(1);
  WriteLn('the Pascal binding declares all ${count} exports as the table has them');
end.
")
endfunction()
