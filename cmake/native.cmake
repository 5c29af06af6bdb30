# Linux: the console program, the inspection tool and the tests.
# The machine's side for the console program, the tests of it and the benchmarks.
add_library(lingofix_posix STATIC src/platform/posix/posix_file_system.cpp src/platform/posix/posix_mapped_file.cpp src/platform/posix/posix_pages_ahead.cpp
            src/platform/posix/console_ui.cpp
            src/platform/posix/posix_pending_files.cpp src/platform/posix/posix_run_control.cpp
            src/platform/posix/posix_writer_thread.cpp src/platform/posix/posix_side_work.cpp)
# The core calls the page hint, so each program takes it as an object of its own: in the
# archive it would stand before the core that needs it.
target_sources(lingofix_posix INTERFACE ${CMAKE_SOURCE_DIR}/src/platform/posix/posix_memory_hint.cpp)
find_package(Threads REQUIRED)
target_link_libraries(lingofix_posix PUBLIC lingofix_core Threads::Threads)
target_compile_options(lingofix_posix PRIVATE ${LFX_CORE_FLAGS})

# The games' glyph codes to and from UTF-8, and gxt-make's reading of dumps, for the console
# program and the tools: the Windows program shows no texts and goes without it.
add_library(lingofix_text STATIC src/text/utf8.cpp src/text/glyph_table.cpp src/text/glyph_text.cpp
            src/text/dump_reader.cpp)
target_link_libraries(lingofix_text PUBLIC lingofix_core)
target_compile_options(lingofix_text PRIVATE ${LFX_CORE_FLAGS} -Os)

# The translators' modes (the translation check, the PO file written and read) for the
# console program and the tests; the Windows program goes without. Built for speed: these
# passes go over whole files of a few hundred megabytes.
add_library(lingofix_translation STATIC src/po/po_format.cpp src/author/text_tokens.cpp src/author/translation_check.cpp
            src/author/po_export.cpp src/author/po_import.cpp src/author/imported_list.cpp
            src/author/replacing_write.cpp)
target_link_libraries(lingofix_translation PUBLIC lingofix_text)
target_compile_options(lingofix_translation PRIVATE ${LFX_CORE_FLAGS} -O2)

# The console program: every mode, one program.
add_executable(lingofix src/programs/lingofix/main_console.cpp src/programs/lingofix/console_arguments.cpp
               src/programs/lingofix/console_hints.cpp src/programs/lingofix/console_list_file.cpp
               src/programs/lingofix/console_from_utf8.cpp src/programs/lingofix/console_diff.cpp
               src/programs/lingofix/console_standalone.cpp src/programs/lingofix/console_translation.cpp)
target_link_libraries(lingofix PRIVATE lingofix_translation lingofix_posix lingofix_text)
target_compile_definitions(lingofix PRIVATE $<$<BOOL:${LFX_TEST_HOOKS}>:LFX_TEST_HOOKS>)
lfx_check_plain_size(lingofix OFF)

add_executable(gxt-dump src/programs/gxt-dump/gxt_dump.cpp)
target_link_libraries(gxt-dump PRIVATE lingofix_posix lingofix_text)
add_executable(gxt-make src/programs/gxt-make/gxt_make.cpp)
target_link_libraries(gxt-make PRIVATE lingofix_posix lingofix_text)

include(GNUInstallDirs)
# Where an installed console program finds the Windows program, the base of standalone
# patchers: the data folder as seen from the program folder, whatever the prefix.
file(RELATIVE_PATH LFX_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/lingofix)
target_compile_definitions(lingofix PRIVATE LFX_DATA_FROM_BIN="${LFX_DATA_FROM_BIN}")
set(LFX_PROGRAMS lingofix gxt-dump gxt-make)
foreach(program ${LFX_PROGRAMS})
  target_compile_options(${program} PRIVATE ${LFX_CORE_FLAGS})
  if(NOT LFX_SANITIZE)
    target_link_options(${program} PRIVATE $<$<BOOL:${LFX_STRIP}>:-s> -Wl,--gc-sections)
  endif()
endforeach()
if(LFX_PORTABLE)
  include(cmake/portable.cmake)
endif()

if(BUILD_TESTING)
  include(cmake/native_tests.cmake)
endif()

# Installed tree: the programs, the Windows program as the base of standalone patchers (when
# it has been built), the man pages, the bash completion, the glyph tables and the docs.
# The Windows program is looked for beside this build folder (build/native and build/win32 of
# the presets) and in the source tree's build/win32.
set(LFX_WINDOWS_PROGRAM_DEFAULT "${CMAKE_BINARY_DIR}/../win32/lingofix.exe")
cmake_path(NORMAL_PATH LFX_WINDOWS_PROGRAM_DEFAULT)
if(NOT EXISTS "${LFX_WINDOWS_PROGRAM_DEFAULT}" AND EXISTS "${CMAKE_SOURCE_DIR}/build/win32/lingofix.exe")
  set(LFX_WINDOWS_PROGRAM_DEFAULT "${CMAKE_SOURCE_DIR}/build/win32/lingofix.exe")
endif()
set(LFX_WINDOWS_PROGRAM "${LFX_WINDOWS_PROGRAM_DEFAULT}" CACHE FILEPATH
    "The Windows program installed as share/lingofix/lingofix.exe, the base of standalone patchers")
install(TARGETS ${LFX_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${LFX_WINDOWS_PROGRAM}" DESTINATION ${CMAKE_INSTALL_DATADIR}/lingofix OPTIONAL)
install(CODE "if(NOT EXISTS \"${LFX_WINDOWS_PROGRAM}\")
  message(WARNING \"No Windows program at ${LFX_WINDOWS_PROGRAM}: ${CMAKE_INSTALL_DATADIR}/lingofix/lingofix.exe is not \"
                  \"installed, and the installed --build-standalone needs --base=FILE. Build it with \"
                  \"'cmake --preset win32 && cmake --build --preset win32', or set LFX_WINDOWS_PROGRAM.\")
endif()")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/glyphs/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lingofix/glyphs)
foreach(page lingofix gxt-dump gxt-make)
  configure_file(${CMAKE_SOURCE_DIR}/docs/${page}.1 ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/CHANGELOG.md
              ${CMAKE_SOURCE_DIR}/docs/skr-files.md ${CMAKE_SOURCE_DIR}/docs/gxt-files.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# bash-completion loads a command's file by the command's name: the tools' names are links to
# the one file, made here so that the install copies them as links and lists them.
configure_file(${CMAKE_SOURCE_DIR}/completion/lingofix.bash ${CMAKE_BINARY_DIR}/completion/lingofix COPYONLY)
foreach(tool gxt-dump gxt-make)
  file(CREATE_LINK lingofix ${CMAKE_BINARY_DIR}/completion/${tool} SYMBOLIC)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/completion/lingofix ${CMAKE_BINARY_DIR}/completion/gxt-dump
              ${CMAKE_BINARY_DIR}/completion/gxt-make
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
