# The window frontend (src/host/window): SDL2 for the window, its keys and the bell (SDL.h is in
# its headers, so SDL2 is public); Xlib to keep a lost X server from ending the process before the
# end sequence has run; Wayland's client library to see what a compositor offers before SDL's
# Wayland driver is tried on it.
find_package(SDL2 REQUIRED)
find_package(X11)

file(GLOB VELUMO_WINDOW_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/host/window/*.cpp)
add_library(velumo_window STATIC ${VELUMO_WINDOW_SOURCES})
target_link_libraries(velumo_window PUBLIC velumo_host_core velumo_frame SDL2::SDL2
  PRIVATE velumo_outputs ${CMAKE_DL_LIBS})
if(X11_FOUND)
  target_link_libraries(velumo_window PRIVATE X11::X11)
  target_compile_definitions(velumo_window PRIVATE VELUMO_WINDOW_X11=1)
endif()
pkg_check_modules(WAYLAND_CLIENT IMPORTED_TARGET wayland-client)
if(WAYLAND_CLIENT_FOUND)
  target_link_libraries(velumo_window PRIVATE PkgConfig::WAYLAND_CLIENT)
  target_compile_definitions(velumo_window PRIVATE VELUMO_WINDOW_WAYLAND=1)
endif()
# GLib (which libchafa brings along too) knows where the XDG user directories are.
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
target_link_libraries(velumo_window PRIVATE PkgConfig::GLIB)
