# The Win32 window (src/host/win32/): the screen drawn with GDI at the window's size by the same
# layout arithmetic and picture map as the SDL window, its keys, bell and pacing; and the
# screensaver's settings. Included by cmake/windows.cmake once the program's target is there.
add_library(velumo_win32_window STATIC ${VELUMO_WIN32_WINDOW_SOURCES}
  ${VELUMO_WINDOW_PORTABLE_SOURCES})
target_link_libraries(velumo_win32_window PUBLIC velumo_host_core velumo_frame velumo_outputs
  PRIVATE gdi32 user32 imm32 winmm shell32 ole32 uuid)
target_link_libraries(velumo PRIVATE velumo_win32_window)

# The screensaver: the same program as a GUI program (no console opens when the system starts
# it), under the name the system looks for. It knows itself by that name.
add_executable(velumo_screensaver WIN32 ${VELUMO_WINDOWS_PROGRAM_SOURCES})
target_link_libraries(velumo_screensaver PRIVATE velumo_host_core velumo_frame velumo_outputs
  velumo_win32_window)
set_target_properties(velumo_screensaver PROPERTIES OUTPUT_NAME velumo SUFFIX .scr
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# A GUI program's entry is still main().
target_link_options(velumo_screensaver PRIVATE -mwindows)

# The Windows tests' stand-in for the system's screensaver settings dialog, which hands /p a window.
add_executable(velumo_preview_parent ${PROJECT_SOURCE_DIR}/tests/windows/preview_parent.cpp)
set_target_properties(velumo_preview_parent PROPERTIES OUTPUT_NAME preview-parent
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
