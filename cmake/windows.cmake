# Windows: the Windows program, exactly the plain size, and a check that the core fits.
# The program is single-threaded: a function's static needs no lock at its first use, and
# the library's lock would bring the exception runtime and the unwinder along.
set(LFX_WIN32_FLAGS ${LFX_CORE_FLAGS} -Os -fno-threadsafe-statics)
target_compile_options(lingofix_core PRIVATE -Os -fno-threadsafe-statics)
target_compile_definitions(lingofix_core PUBLIC LFX_ONE_THREAD LFX_EXACT_PLAIN_SIZE)

add_executable(lingofix WIN32
  src/programs/lingofix-windows/main_win32.cpp
  src/platform/win32/win32_file_system.cpp
  src/platform/win32/win32_forms.cpp
  src/platform/win32/win32_main_window.cpp
  src/platform/win32/win32_standalone_dialog.cpp
  src/platform/win32/win32_ui.cpp
  src/platform/win32/win32_run_control.cpp
  src/platform/win32/lean_runtime.cpp
  src/platform/win32/win32_memory_hint.cpp
  res/lingofix.rc
)
configure_file(res/lingofix.manifest.in ${CMAKE_BINARY_DIR}/generated/lingofix.manifest @ONLY)
set_source_files_properties(res/lingofix.rc PROPERTIES OBJECT_DEPENDS
  "${CMAKE_SOURCE_DIR}/res/lingofix.ico;${CMAKE_SOURCE_DIR}/res/ok.ico;${CMAKE_SOURCE_DIR}/res/cancel.ico;${CMAKE_BINARY_DIR}/generated/lingofix.manifest;${CMAKE_BINARY_DIR}/generated/lfx_version.h")
target_include_directories(lingofix PRIVATE src res ${CMAKE_BINARY_DIR}/generated)
target_compile_options(lingofix PRIVATE ${LFX_WIN32_FLAGS})
target_compile_definitions(lingofix PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_libraries(lingofix PRIVATE lingofix_core comctl32 comdlg32 shell32 ole32 gdi32 user32)
# No link time in the file header: a release of one commit is the same bytes on every build.
target_link_options(lingofix PRIVATE -static -s -Wl,--gc-sections -Wl,--no-insert-timestamp)
lfx_check_plain_size(lingofix ON)

if(BUILD_TESTING)
  # The end-to-end tests drive the program's real windows under Wine with this helper.
  add_executable(lfx-driver tests/e2e/win32_driver.cpp)
  target_link_libraries(lfx-driver PRIVATE comctl32 shell32 user32)
  target_link_options(lfx-driver PRIVATE -static -s)

  enable_testing()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  file(GLOB LFX_WINE_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/wine_test_*.py)
  foreach(script ${LFX_WINE_TESTS})
    get_filename_component(name ${script} NAME_WE)
    add_test(NAME wine.${name} COMMAND ${Python3_EXECUTABLE} ${script})
    set_tests_properties(wine.${name} PROPERTIES RUN_SERIAL TRUE TIMEOUT 900
      ENVIRONMENT "LFX_WIN32_BUILD=${CMAKE_BINARY_DIR};LFX_SOURCE=${CMAKE_SOURCE_DIR};LFX_BUILD=${CMAKE_SOURCE_DIR}/build/native;LFX_HOMEPAGE=${LFX_HOMEPAGE}")
  endforeach()
endif()
