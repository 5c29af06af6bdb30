# Windows: the Windows program, exactly the plain size, and a check that the core fits.
set(LFX_WIN32_FLAGS ${LFX_CORE_FLAGS} -Os)
target_compile_options(lingofix_core PRIVATE -Os)

add_executable(lingofix WIN32
  src/main_win32.cpp
  src/platform/win32_file_system.cpp
  src/platform/win32_forms.cpp
  src/platform/win32_main_window.cpp
  src/platform/win32_standalone_dialog.cpp
  src/platform/win32_ui.cpp
  src/platform/lean_runtime.cpp
  res/lingofix.rc
)
set_source_files_properties(res/lingofix.rc PROPERTIES OBJECT_DEPENDS
  "${CMAKE_SOURCE_DIR}/res/lingofix.ico;${CMAKE_SOURCE_DIR}/res/ok.ico;${CMAKE_SOURCE_DIR}/res/cancel.ico;${CMAKE_SOURCE_DIR}/res/lingofix.manifest")
target_include_directories(lingofix PRIVATE src res)
target_compile_options(lingofix PRIVATE ${LFX_WIN32_FLAGS})
target_compile_definitions(lingofix PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_libraries(lingofix PRIVATE lingofix_core comctl32 comdlg32 shell32 ole32 gdi32 user32)
target_link_options(lingofix PRIVATE -static -s -Wl,--gc-sections)
lfx_pad_executable(lingofix)
