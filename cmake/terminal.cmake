# The terminal frontend (src/host/terminal): raw mode, the key decoder and key source, the
# questions asked of the terminal and the pictures drawn in it (kitty images, sixels, symbols).
# libchafa's terminal database gives the first guess at what a terminal shows (and GLib, through
# it, the base64 of kitty's images). Debian's libchafa-dev is 1.12; nothing newer is used.
# No header of the terminal shows chafa.h, so the library is private.
pkg_check_modules(CHAFA REQUIRED IMPORTED_TARGET chafa)
add_library(velumo_terminal STATIC ${VELUMO_TERMINAL_SOURCES})
target_link_libraries(velumo_terminal PUBLIC velumo_host_core velumo_frame
  PRIVATE PkgConfig::CHAFA Threads::Threads)
# The terminal database's own library (ncurses' terminfo): whether TERM can place the cursor.
pkg_check_modules(TINFO REQUIRED IMPORTED_TARGET tinfo)
target_link_libraries(velumo_terminal PRIVATE PkgConfig::TINFO)
