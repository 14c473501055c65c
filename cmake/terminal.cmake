# The terminal frontend (src/host/terminal_display): libchafa turns the frame into what the
# terminal draws (kitty images, sixels or symbols). Debian's libchafa-dev is 1.12; nothing newer
# is used. Included after velumo_host is defined.
pkg_check_modules(CHAFA REQUIRED IMPORTED_TARGET chafa)
target_link_libraries(velumo_host PUBLIC PkgConfig::CHAFA)
