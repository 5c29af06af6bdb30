# libFuzzer targets over the real code and the in-memory platform.
foreach(target gxt patch_list startup)
  string(REPLACE "_" "-" name ${target})
  add_executable(fuzz-${name} tests/fuzz/fuzz_main_${target}.cpp tests/fuzz/fuzz_targets.cpp)
  target_include_directories(fuzz-${name} PRIVATE tests)
  target_link_libraries(fuzz-${name} PRIVATE lingofix_core)
  target_link_options(fuzz-${name} PRIVATE -fsanitize=fuzzer)
endforeach()
