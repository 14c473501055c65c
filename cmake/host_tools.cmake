# Build-time tools for a cross build (the web page, Windows): they run on the build machine, so
# they are compiled by its own compiler, where add_executable would make programs of the target.
find_program(VELUMO_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(VELUMO_HOST_TOOLS ${CMAKE_BINARY_DIR}/host-tools)
set(VELUMO_GENERATED ${CMAKE_BINARY_DIR}/generated)

function(velumo_host_tool name)
  cmake_parse_arguments(PARSE_ARGV 1 TOOL "" "" "SOURCES;LIBRARIES")
  add_custom_command(
    OUTPUT ${VELUMO_HOST_TOOLS}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELUMO_HOST_TOOLS}
    COMMAND ${VELUMO_HOST_CXX} -std=c++20 -O2 -I${PROJECT_SOURCE_DIR}/src
            -I${PROJECT_SOURCE_DIR}/src/machine -I${PROJECT_SOURCE_DIR}/src/base ${TOOL_SOURCES}
            ${TOOL_LIBRARIES} -o ${VELUMO_HOST_TOOLS}/${name}
    DEPENDS ${TOOL_SOURCES}
    COMMENT "Building the build-time tool ${name} for this machine"
    VERBATIM)
endfunction()

# The built-in glyphs, made as cmake/glyphs.cmake makes them for the desktop.
set(VELUMO_UNIFONT_HEX "/usr/share/unifont/unifont_jp.hex" CACHE FILEPATH
  "Unifont-style .hex font the built-in glyphs are made from (Debian package unifont)")
if(NOT EXISTS "${VELUMO_UNIFONT_HEX}")
  message(FATAL_ERROR "The glyph font ${VELUMO_UNIFONT_HEX} does not exist: install 'unifont'.")
endif()
set(VELUMO_ANK_TABLE "${PROJECT_SOURCE_DIR}/src/host/glyphs/ank-unicode.tsv")
velumo_host_tool(make_builtin_glyphs SOURCES
  ${PROJECT_SOURCE_DIR}/tools/make_builtin_glyphs.cpp ${VELUMO_GLYPH_CORE_SOURCES})
add_custom_command(
  OUTPUT ${VELUMO_GENERATED}/builtin_glyphs.cpp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELUMO_GENERATED}
  COMMAND ${VELUMO_HOST_TOOLS}/make_builtin_glyphs ${VELUMO_UNIFONT_HEX} ${VELUMO_ANK_TABLE}
          ${VELUMO_GENERATED}/builtin_glyphs.cpp
  DEPENDS ${VELUMO_HOST_TOOLS}/make_builtin_glyphs ${VELUMO_UNIFONT_HEX} ${VELUMO_ANK_TABLE}
  COMMENT "Making the built-in glyphs from ${VELUMO_UNIFONT_HEX}"
  VERBATIM)

# Code page 932 as the build machine's glibc has it: the converter of builds whose C library has
# no CP932 (the web's musl), and what Windows' own conversion is checked against.
velumo_host_tool(make_cp932_tables SOURCES ${PROJECT_SOURCE_DIR}/tools/make_cp932_tables.cpp)
add_custom_command(
  OUTPUT ${VELUMO_GENERATED}/cp932_tables.cpp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELUMO_GENERATED}
  COMMAND ${VELUMO_HOST_TOOLS}/make_cp932_tables ${VELUMO_GENERATED}/cp932_tables.cpp
  DEPENDS ${VELUMO_HOST_TOOLS}/make_cp932_tables
  COMMENT "Making the CP932 tables from this machine's iconv"
  VERBATIM)
