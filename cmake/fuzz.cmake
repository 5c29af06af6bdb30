# libFuzzer targets over the real code and the in-memory platform.
# The texts in UTF-8 and gxt-make's reading, which the programs take from lingofix_text.
add_library(lingofix_text_fuzz STATIC src/text/utf8.cpp src/text/glyph_table.cpp src/text/glyph_text.cpp
            src/text/dump_reader.cpp)
target_link_libraries(lingofix_text_fuzz PUBLIC lingofix_core)
target_compile_options(lingofix_text_fuzz PRIVATE ${LFX_CORE_FLAGS})
foreach(target gxt patch_list startup utf8 glyphs dump diff check)
  string(REPLACE "_" "-" name ${target})
  add_executable(fuzz-${name} tests/fuzz/fuzz_main_${target}.cpp tests/fuzz/fuzz_targets.cpp
                 tests/fuzz/fuzz_text_targets.cpp src/platform/posix/posix_memory_hint.cpp)
  target_include_directories(fuzz-${name} PRIVATE tests)
  target_link_libraries(fuzz-${name} PRIVATE lingofix_scripted lingofix_text_fuzz)
  target_link_options(fuzz-${name} PRIVATE -fsanitize=fuzzer)
endforeach()

# The writer's comparisons follow the store, and the store's compare hashes, not the bytes of
# the input: guiding mutations by them only slows every run down.
set_property(SOURCE src/gxt/gxt_writer.cpp src/store/table_store.cpp TARGET_DIRECTORY lingofix_core APPEND PROPERTY COMPILE_OPTIONS
             -fno-sanitize-coverage=trace-cmp)

# A change to what coverage leaves out rebuilds everything it applies to.
get_target_property(core_sources lingofix_core SOURCES)
set_source_files_properties(${core_sources} tests/fuzz/fuzz_targets.cpp tests/fakes/scripted_platform.cpp TARGET_DIRECTORY lingofix_core
                            PROPERTIES OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/fuzz-coverage-ignore.txt)
