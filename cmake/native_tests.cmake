# The unit tests, the end-to-end tests of the programs and the benchmarks (BUILD_TESTING).
enable_testing()
find_package(GTest REQUIRED)
file(GLOB_RECURSE LFX_UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*_test.cpp)
add_executable(unit_tests ${LFX_UNIT_TESTS})
target_sources(unit_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_targets.cpp ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_text_targets.cpp)
target_include_directories(unit_tests PRIVATE tests)
target_compile_definitions(unit_tests PRIVATE LFX_BAD_INPUTS="${CMAKE_SOURCE_DIR}/tests/bad-inputs"
                                              LFX_GLYPH_TABLES="${CMAKE_SOURCE_DIR}/data/glyphs")
target_link_libraries(unit_tests PRIVATE lingofix_translation lingofix_posix lingofix_scripted lingofix_text GTest::gtest GTest::gtest_main)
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
  set_tests_properties(e2e.${name} PROPERTIES ENVIRONMENT "LFX_BUILD=${CMAKE_BINARY_DIR};LFX_SOURCE=${CMAKE_SOURCE_DIR};LFX_PLAIN_EXE_SIZE=${LFX_PLAIN_EXE_SIZE};LFX_HOMEPAGE=${LFX_HOMEPAGE}")
endforeach()
# Both install the build into a prefix of their own, and each install rewrites the build's
# one install_manifest.txt.
set_tests_properties(e2e.test_install e2e.test_completion PROPERTIES RESOURCE_LOCK lfx_install_manifest)

# Benchmarks: phase timings in one process, and micro-benchmarks.
add_executable(bench-phases bench/phase_timer.cpp)
add_executable(bench-physical-floor bench/physical_floor.cpp)
target_link_libraries(bench-phases PRIVATE lingofix_posix lingofix_scripted)
target_compile_options(bench-phases PRIVATE -fno-rtti)
add_executable(bench-colliding-keys bench/colliding_keys.cpp)
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(micro-benchmarks bench/micro_benchmarks.cpp)
  target_link_libraries(micro-benchmarks PRIVATE lingofix_posix benchmark::benchmark)
  target_compile_options(micro-benchmarks PRIVATE -fno-rtti)
endif()
