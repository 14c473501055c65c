# The web page (the preset "web", with emscripten's own toolchain file): the machine, the host's
# core and the frames built to WebAssembly, with the web frontend (src/web) and the page (web/).
# None of the desktop's packages goes into the page: no SDL2, chafa, libpng or giflib, and no
# emscripten port, so nothing is downloaded while building (only the build-time tool that makes
# the icons uses the build machine's libpng).
#
#   cmake --preset web && cmake --build --preset web   # after the native build (tools/build-web)
#
# The preset gives emcc NODE_PATH=/usr/share/nodejs: Debian's emcc runs its optimiser under node,
# which finds acorn there.
#
# The page is build-web/web/: index.html, velumo-drawing.js, velumo-form.js, velumo-page.js,
# velumo.js and velumo.wasm, with the service worker velumo-sw.js, the manifest
# velumo.webmanifest and its icons (icon-32.png, icon-192.png, icon-512.png). The icons are made
# from a screenshot by the native program: -DVELUMO_NATIVE_PROGRAM=build/velumo.

# The program ends by an exception (ProgramEnd), so every object and the link need them; they are
# the JavaScript kind, as ASYNCIFY (which lets the straight-line program yield to the browser
# where it waits) does not work with WebAssembly exceptions in this toolchain.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Release is -O3; -Os would make the machine about four times slower for little: most of the
# program's size is the glyph table.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
  message(STATUS "The web page is meant to be built with -DCMAKE_BUILD_TYPE=Release")
endif()

# The build-time tools, the built-in glyphs and the CP932 tables.
include(${PROJECT_SOURCE_DIR}/cmake/host_tools.cmake)

# The machine, as on the desktop but with the CP932 tables in place of iconv's.
add_library(velumo_platform STATIC ${VELUMO_PLATFORM_SOURCES})
target_include_directories(velumo_platform PUBLIC ${PROJECT_SOURCE_DIR}/src/base)
list(FILTER VELUMO_MACHINE_SOURCES EXCLUDE REGEX "/cp932_iconv\\.cpp$")
add_library(velumo_machine STATIC ${VELUMO_MACHINE_SOURCES} ${VELUMO_GENERATED}/cp932_tables.cpp)
target_include_directories(velumo_machine PUBLIC ${PROJECT_SOURCE_DIR}/src/machine)
target_link_libraries(velumo_machine PUBLIC velumo_platform)

include(${PROJECT_SOURCE_DIR}/cmake/host_core.cmake)

# Frames and glyphs; the page makes its PNG files itself, so no libpng.
list(FILTER VELUMO_FRAME_SOURCES EXCLUDE REGEX "/png_file\\.cpp$")
add_library(velumo_frame STATIC ${VELUMO_FRAME_SOURCES} ${VELUMO_GENERATED}/builtin_glyphs.cpp)
target_link_libraries(velumo_frame PUBLIC velumo_machine PRIVATE velumo_host_core)
target_include_directories(velumo_frame PUBLIC ${PROJECT_SOURCE_DIR}/src)

# Of the outputs only the state dump, which the page's tests read.
list(FILTER VELUMO_OUTPUTS_SOURCES INCLUDE REGEX "/state_dump\\.cpp$")
add_library(velumo_outputs STATIC ${VELUMO_OUTPUTS_SOURCES})
target_link_libraries(velumo_outputs PUBLIC velumo_host_core velumo_frame)

# The page's program: the web frontend and its main.
add_executable(velumo ${VELUMO_WEB_SOURCES})
target_link_libraries(velumo PRIVATE velumo_host_core velumo_frame velumo_outputs)
set(VELUMO_WEB_DIR ${CMAKE_BINARY_DIR}/web)
set_target_properties(velumo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELUMO_WEB_DIR})
target_link_options(velumo PRIVATE
  -sASYNCIFY
  # Only the waits yield: the imports that can sleep are these.
  "-sASYNCIFY_IMPORTS=['emscripten_sleep','velumo_page_yield']"
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=0
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','UTF8ToString']"
  --js-library ${PROJECT_SOURCE_DIR}/src/web/web_page_library.js)
set_property(TARGET velumo APPEND PROPERTY LINK_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/web/web_page_library.js)

# The page itself, beside the program.
foreach(page_file index.html velumo-drawing.js velumo-form.js velumo-page.js velumo-sw.js
                  velumo.webmanifest)
  configure_file(${PROJECT_SOURCE_DIR}/web/${page_file} ${VELUMO_WEB_DIR}/${page_file} COPYONLY)
endforeach()

# The page's icons (the tab's, and the installed page's), cut from the native program's own
# screenshot of one reproducible run: the message with the figures around it.
set(VELUMO_NATIVE_PROGRAM "" CACHE FILEPATH
  "the native velumo (build/velumo), whose screenshot the page's icons are made from")
if(NOT EXISTS "${VELUMO_NATIVE_PROGRAM}")
  message(FATAL_ERROR "VELUMO_NATIVE_PROGRAM (${VELUMO_NATIVE_PROGRAM}) does not exist: build the "
                      "native program first (tools/build-web does)")
endif()
velumo_host_tool(make_page_icon SOURCES
  ${PROJECT_SOURCE_DIR}/tools/make_page_icon.cpp ${PROJECT_SOURCE_DIR}/src/host/frame/png_file.cpp
  LIBRARIES -lpng)
set(VELUMO_ICON_SHOT ${VELUMO_GENERATED}/icon-screenshot.png)
add_custom_command(
  OUTPUT ${VELUMO_ICON_SHOT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELUMO_GENERATED}
  COMMAND ${VELUMO_NATIVE_PROGRAM} --display=none --clock=12:00:00.50 --duration=20
          --screenshot=${VELUMO_ICON_SHOT} -- "@3 velumo"
  DEPENDS ${VELUMO_NATIVE_PROGRAM}
  COMMENT "Taking the screenshot the page's icons are cut from"
  VERBATIM)
set(VELUMO_ICONS)
foreach(size 32 192 512)
  # The 64-pixel square around the message, at 32 averaged, at 192 and 512 enlarged.
  add_custom_command(
    OUTPUT ${VELUMO_WEB_DIR}/icon-${size}.png
    COMMAND ${VELUMO_HOST_TOOLS}/make_page_icon ${VELUMO_ICON_SHOT} 16 264 64 ${size}
            ${VELUMO_WEB_DIR}/icon-${size}.png
    DEPENDS ${VELUMO_HOST_TOOLS}/make_page_icon ${VELUMO_ICON_SHOT}
    COMMENT "Making the page's icon of ${size} pixels"
    VERBATIM)
  list(APPEND VELUMO_ICONS ${VELUMO_WEB_DIR}/icon-${size}.png)
endforeach()
add_custom_target(velumo_page_icons ALL DEPENDS ${VELUMO_ICONS})
