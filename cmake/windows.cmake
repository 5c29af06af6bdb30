# Windows: the core must fit the size budget of the plain executable.
target_compile_options(lingofix_core PRIVATE -Os)
add_executable(core-size-probe src/tools/core_size_probe.cpp)
target_sources(core-size-probe PRIVATE src/platform/lean_runtime.cpp)
target_link_libraries(core-size-probe PRIVATE lingofix_core)
target_compile_options(core-size-probe PRIVATE ${LFX_CORE_FLAGS} -Os)
target_link_options(core-size-probe PRIVATE -static -s -Wl,--gc-sections)
lfx_pad_executable(core-size-probe)
