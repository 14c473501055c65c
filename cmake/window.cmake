# The window frontend (src/host/window): SDL2 for the window, its keys and the bell (SDL.h is in
# its headers, so SDL2 is public); Xlib to keep a lost X server from ending the process before the
# end sequence has run; Wayland's client library to see what a compositor offers before SDL's
# Wayland driver is tried on it.
#
# Built twice from one set of objects: a static library for the tests and benchmarks, and the
# module velumo-window.so that the program loads only when a window may be shown (see
# src/host/window/window_part.hpp). The module links only the window's own libraries; the host's
# other parts it takes from the program, which exports them.
find_package(SDL2 REQUIRED)
find_package(X11)

add_library(velumo_window_objects OBJECT ${VELUMO_WINDOW_SOURCES})
set_target_properties(velumo_window_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
# The window's own libraries, for both builds.
add_library(velumo_window_libraries INTERFACE)
target_link_libraries(velumo_window_libraries INTERFACE SDL2::SDL2 ${CMAKE_DL_LIBS})
if(X11_FOUND)
  target_link_libraries(velumo_window_libraries INTERFACE X11::X11)
  target_compile_definitions(velumo_window_libraries INTERFACE VELUMO_WINDOW_X11=1)
endif()
pkg_check_modules(WAYLAND_CLIENT IMPORTED_TARGET wayland-client)
if(WAYLAND_CLIENT_FOUND)
  target_link_libraries(velumo_window_libraries INTERFACE PkgConfig::WAYLAND_CLIENT)
  target_compile_definitions(velumo_window_libraries INTERFACE VELUMO_WINDOW_WAYLAND=1)
endif()
# GLib (which libchafa brings along too) knows where the XDG user directories are.
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
target_link_libraries(velumo_window_libraries INTERFACE PkgConfig::GLIB)
target_link_libraries(velumo_window_objects PRIVATE velumo_window_libraries)
# The machine's and the host's headers only: their code comes with whichever links the objects.
set(VELUMO_WINDOW_INCLUDES ${PROJECT_SOURCE_DIR}/src
  $<TARGET_PROPERTY:velumo_machine,INTERFACE_INCLUDE_DIRECTORIES>
  $<TARGET_PROPERTY:velumo_platform,INTERFACE_INCLUDE_DIRECTORIES>)
target_include_directories(velumo_window_objects PRIVATE ${VELUMO_WINDOW_INCLUDES})

add_library(velumo_window STATIC $<TARGET_OBJECTS:velumo_window_objects>)
target_link_libraries(velumo_window PUBLIC velumo_host_core velumo_frame SDL2::SDL2
  PRIVATE velumo_outputs velumo_window_libraries)

add_library(velumo_window_part MODULE ${VELUMO_WINDOW_PART_SOURCES}
  $<TARGET_OBJECTS:velumo_window_objects>)
target_include_directories(velumo_window_part PRIVATE ${VELUMO_WINDOW_INCLUDES})
target_link_libraries(velumo_window_part PRIVATE velumo_window_libraries)
set_target_properties(velumo_window_part PROPERTIES PREFIX "" OUTPUT_NAME velumo-window
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The program's side: finds and loads the module. Where it is installed, relative to the program.
include(GNUInstallDirs)
# Under libexec: private to the program, and out of the folders the library cache is made of.
set(VELUMO_WINDOW_PART_DIR ${CMAKE_INSTALL_LIBEXECDIR}/velumo)
file(RELATIVE_PATH VELUMO_WINDOW_PART_FROM_PROGRAM /${CMAKE_INSTALL_BINDIR} /${VELUMO_WINDOW_PART_DIR})
add_library(velumo_window_part_loader STATIC ${VELUMO_WINDOW_PART_LOADER_SOURCES})
target_link_libraries(velumo_window_part_loader PUBLIC velumo_host_core PRIVATE ${CMAKE_DL_LIBS})
target_compile_definitions(velumo_window_part_loader PRIVATE
  VELUMO_WINDOW_PART_FROM_PROGRAM="${VELUMO_WINDOW_PART_FROM_PROGRAM}")
