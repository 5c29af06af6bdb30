# The portable build (LFX_PORTABLE): the programs need nothing newer than glibc 2.17 and no
# C++ runtime of the machine. The C++ runtime and the compiler's support library are linked
# in; every glibc function that newer glibc gave a new version goes through
# src/platform/posix/glibc_2_17.c to its old one; the build fails when a program still needs
# a newer version (cmake/check_glibc.cmake reads its dynamic symbols).
set(LFX_GLIBC_BASELINE 2.17)
set(LFX_GLIBC_WRAPPED __libc_start_main pthread_create pthread_join pthread_once __pthread_key_create pthread_sigmask
    stat lstat fstat copy_file_range getrandom __libc_single_threaded _dl_find_object)
add_library(lingofix_glibc_2_17 OBJECT src/platform/posix/glibc_2_17.c)
# The version bindings are assembler directives, which link-time optimisation would drop.
target_compile_options(lingofix_glibc_2_17 PRIVATE -O2 -fno-lto -Wall -Wextra)
foreach(program ${LFX_PROGRAMS})
  target_sources(${program} PRIVATE $<TARGET_OBJECTS:lingofix_glibc_2_17>)
  target_link_options(${program} PRIVATE -static-libstdc++ -static-libgcc)
  foreach(name ${LFX_GLIBC_WRAPPED})
    target_link_options(${program} PRIVATE LINKER:--wrap=${name})
  endforeach()
  # Before glibc 2.34 the thread functions are in libpthread, which the program must name.
  target_link_options(${program} PRIVATE LINKER:--no-as-needed -l:libpthread.so.0 LINKER:--as-needed)
  add_custom_command(TARGET ${program} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DFILE=$<TARGET_FILE:${program}> -DBASELINE=${LFX_GLIBC_BASELINE}
            -DOBJDUMP=${CMAKE_OBJDUMP} -P ${CMAKE_SOURCE_DIR}/cmake/check_glibc.cmake
    VERBATIM)
endforeach()
