# The built-in glyphs: a cell table generated at build time from Unifont's Japanese variant and
# the single-byte character table, so that the program runs without any font file.

set(VELUMO_UNIFONT_HEX "/usr/share/unifont/unifont_jp.hex" CACHE FILEPATH
  "Unifont-style .hex font the built-in glyphs are made from (Debian package unifont)")
if(NOT EXISTS "${VELUMO_UNIFONT_HEX}")
  message(FATAL_ERROR
    "The glyph font ${VELUMO_UNIFONT_HEX} does not exist. Install the Debian package 'unifont', "
    "or set VELUMO_UNIFONT_HEX to a Unifont-style .hex file.")
endif()

set(VELUMO_ANK_TABLE "${PROJECT_SOURCE_DIR}/src/host/glyphs/ank-unicode.tsv")
# The tool shares its mapping code with the run-time font loader, which is built into velumo_host.
add_executable(velumo_make_builtin_glyphs
  ${PROJECT_SOURCE_DIR}/tools/make_builtin_glyphs.cpp ${VELUMO_GLYPH_CORE_SOURCES})
target_include_directories(velumo_make_builtin_glyphs PRIVATE ${PROJECT_SOURCE_DIR}/src)

set(VELUMO_BUILTIN_GLYPHS_CPP ${CMAKE_BINARY_DIR}/generated/builtin_glyphs.cpp)
add_custom_command(
  OUTPUT ${VELUMO_BUILTIN_GLYPHS_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND velumo_make_builtin_glyphs ${VELUMO_UNIFONT_HEX} ${VELUMO_ANK_TABLE}
          ${VELUMO_BUILTIN_GLYPHS_CPP}
  DEPENDS velumo_make_builtin_glyphs ${VELUMO_UNIFONT_HEX} ${VELUMO_ANK_TABLE}
  COMMENT "Making the built-in glyphs from ${VELUMO_UNIFONT_HEX}"
  VERBATIM)

set(VELUMO_GLYPH_SOURCES ${VELUMO_BUILTIN_GLYPHS_CPP})
