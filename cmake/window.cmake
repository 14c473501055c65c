# The window frontend (src/host/window): SDL2 for the window, its keys and the bell; Xlib to keep
# a lost X server from ending the process before the end sequence has run; Wayland's client
# library to see what a compositor offers before SDL's Wayland driver is tried on it. Included
# after velumo_host is defined.

find_package(SDL2 REQUIRED)
find_package(X11)

target_link_libraries(velumo_host PUBLIC SDL2::SDL2 ${CMAKE_DL_LIBS})
if(X11_FOUND)
  target_link_libraries(velumo_host PRIVATE X11::X11)
  target_compile_definitions(velumo_host PRIVATE VELUMO_WINDOW_X11=1)
endif()
pkg_check_modules(WAYLAND_CLIENT IMPORTED_TARGET wayland-client)
if(WAYLAND_CLIENT_FOUND)
  target_link_libraries(velumo_host PRIVATE PkgConfig::WAYLAND_CLIENT)
  target_compile_definitions(velumo_host PRIVATE VELUMO_WINDOW_WAYLAND=1)
endif()
