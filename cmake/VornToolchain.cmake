# Compile and link settings that every target of the project takes, through
# target_link_libraries(... vorn_build_flags).
add_library(vorn_build_flags INTERFACE)
target_compile_options(vorn_build_flags INTERFACE -Wall -Wextra -Werror)
if(NOT VORN_SHARED_RUNTIME)
  # No libstdc++-6.dll, libgcc_s_dw2-1.dll or libwinpthread-1.dll to ship.
  target_link_options(vorn_build_flags INTERFACE -static)
endif()

if(NOT CMAKE_DLLTOOL)
  find_program(CMAKE_DLLTOOL NAMES dlltool REQUIRED)
endif()
if(NOT CMAKE_OBJDUMP)
  find_program(CMAKE_OBJDUMP NAMES objdump REQUIRED)
endif()
