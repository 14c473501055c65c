# The Win32 window (src/host/win32/): the screen drawn with GDI at the window's size by the same
# layout arithmetic and picture map as the SDL window, its keys, bell and pacing. Included by cmake/windows.cmake once the program's target is there.
file(GLOB VELUMO_WIN32_WINDOW_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/host/win32/win32_*.cpp)
add_library(velumo_win32_window STATIC ${VELUMO_WIN32_WINDOW_SOURCES}
  ${PROJECT_SOURCE_DIR}/src/host/window/window_layout.cpp
  ${PROJECT_SOURCE_DIR}/src/host/window/picture_map.cpp)
target_link_libraries(velumo_win32_window PUBLIC velumo_host_core velumo_frame
  PRIVATE gdi32 user32 imm32 winmm)
target_link_libraries(velumo PRIVATE velumo_win32_window)

