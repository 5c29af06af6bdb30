# Linux: the console program, the inspection tool and the tests.
# The machine's side for the console program, the tests of it and the benchmarks.
add_library(lingofix_posix STATIC src/platform/posix/posix_file_system.cpp src/platform/posix/posix_mapped_file.cpp src/platform/posix/console_ui.cpp
            src/platform/posix/posix_pending_files.cpp src/platform/posix/posix_run_control.cpp
            src/platform/posix/posix_writer_thread.cpp src/platform/posix/posix_side_work.cpp)
# The core calls the page hint, so each program takes it as an object of its own: in the
# archive it would stand before the core that needs it.
target_sources(lingofix_posix INTERFACE ${CMAKE_SOURCE_DIR}/src/platform/posix/posix_memory_hint.cpp)
find_package(Threads REQUIRED)
target_link_libraries(lingofix_posix PUBLIC lingofix_core Threads::Threads)
target_compile_options(lingofix_posix PRIVATE ${LFX_CORE_FLAGS})

# The games' glyph codes to and from UTF-8, and the reading of dumps, for the console program and the tools: the
# Windows program shows no texts and goes without it.
add_library(lingofix_text STATIC src/text/utf8.cpp src/text/glyph_table.cpp src/text/glyph_text.cpp src/text/dump_reader.cpp)
target_link_libraries(lingofix_text PUBLIC lingofix_core)
target_compile_options(lingofix_text PRIVATE ${LFX_CORE_FLAGS} -Os)

# The console program: every mode, one program.
add_executable(lingofix src/programs/lingofix/main_console.cpp src/programs/lingofix/console_arguments.cpp
               src/programs/lingofix/console_hints.cpp src/programs/lingofix/console_list_file.cpp
               src/programs/lingofix/console_from_utf8.cpp src/programs/lingofix/console_diff.cpp
               src/programs/lingofix/console_standalone.cpp)
target_link_libraries(lingofix PRIVATE lingofix_posix lingofix_text)
target_compile_options(lingofix PRIVATE ${LFX_CORE_FLAGS})
target_compile_definitions(lingofix PRIVATE $<$<BOOL:${LFX_TEST_HOOKS}>:LFX_TEST_HOOKS>)
if(NOT LFX_SANITIZE)
  target_link_options(lingofix PRIVATE $<$<BOOL:${LFX_STRIP}>:-s> -Wl,--gc-sections)
endif()
lfx_check_plain_size(lingofix OFF)

add_executable(gxt-dump src/programs/gxt-dump/gxt_dump.cpp)
target_link_libraries(gxt-dump PRIVATE lingofix_posix lingofix_text)
target_compile_options(gxt-dump PRIVATE ${LFX_CORE_FLAGS})
add_executable(gxt-make src/programs/gxt-make/gxt_make.cpp)
target_link_libraries(gxt-make PRIVATE lingofix_posix lingofix_text)
target_compile_options(gxt-make PRIVATE ${LFX_CORE_FLAGS})

enable_testing()
find_package(GTest REQUIRED)
file(GLOB_RECURSE LFX_UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*_test.cpp)
add_executable(unit_tests ${LFX_UNIT_TESTS})
target_sources(unit_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_targets.cpp ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_text_targets.cpp)
target_include_directories(unit_tests PRIVATE tests)
target_compile_definitions(unit_tests PRIVATE LFX_BAD_INPUTS="${CMAKE_SOURCE_DIR}/tests/bad-inputs"
                                              LFX_GLYPH_TABLES="${CMAKE_SOURCE_DIR}/data/glyphs")
target_link_libraries(unit_tests PRIVATE lingofix_posix lingofix_scripted lingofix_text GTest::gtest GTest::gtest_main)
# The tests see the core's classes as the core does: without RTTI, their virtual tables are
# the core's, and built across files the two must be one.
target_compile_options(unit_tests PRIVATE -fno-rtti)
include(GoogleTest)
gtest_discover_tests(unit_tests DISCOVERY_TIMEOUT 60)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
# Every include of src/ runs down the floors of docs/development.md.
add_test(NAME layering.floors COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/layering/check_floors.py)
set_tests_properties(layering.floors PROPERTIES ENVIRONMENT "LFX_SOURCE=${CMAKE_SOURCE_DIR}")
file(GLOB LFX_E2E_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/test_*.py)
foreach(script ${LFX_E2E_TESTS})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME e2e.${name} COMMAND ${Python3_EXECUTABLE} ${script})
  set_tests_properties(e2e.${name} PROPERTIES ENVIRONMENT "LFX_BUILD=${CMAKE_BINARY_DIR};LFX_SOURCE=${CMAKE_SOURCE_DIR};LFX_PLAIN_EXE_SIZE=${LFX_PLAIN_EXE_SIZE}")
endforeach()

# Benchmarks: phase timings in one process, and micro-benchmarks.
add_executable(bench-phases bench/phase_timer.cpp)
target_link_libraries(bench-phases PRIVATE lingofix_posix lingofix_scripted)
target_compile_options(bench-phases PRIVATE -fno-rtti)
add_executable(bench-colliding-keys bench/colliding_keys.cpp)
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(micro-benchmarks bench/micro_benchmarks.cpp)
  target_link_libraries(micro-benchmarks PRIVATE lingofix_posix benchmark::benchmark)
  target_compile_options(micro-benchmarks PRIVATE -fno-rtti)
endif()

# Installed tree: the programs, the Windows program as the base of standalone patchers (when
# it has been built), the man page and the bash completion.
set(LFX_WINDOWS_PROGRAM "${CMAKE_SOURCE_DIR}/build/win32/lingofix.exe" CACHE FILEPATH
    "The Windows program installed as share/lingofix/lingofix.exe")
configure_file(${CMAKE_SOURCE_DIR}/docs/lingofix.1 ${CMAKE_BINARY_DIR}/lingofix.1 @ONLY)
include(GNUInstallDirs)
install(TARGETS lingofix gxt-dump gxt-make RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${LFX_WINDOWS_PROGRAM}" DESTINATION ${CMAKE_INSTALL_DATADIR}/lingofix OPTIONAL)
install(FILES ${CMAKE_BINARY_DIR}/lingofix.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/completion/lingofix.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME lingofix)
# bash-completion loads a command's file by the command's name.
foreach(tool gxt-dump gxt-make)
  install(CODE "file(CREATE_LINK lingofix \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/bash-completion/completions/${tool}\" SYMBOLIC)")
endforeach()
