# Installing velumo, and a Debian package of it (cpack -G DEB). The glyphs are built into the
# program, so the package needs no font at run time; its library dependencies are read from the
# binary by dpkg-shlibdeps.

include(GNUInstallDirs)

configure_file(${PROJECT_SOURCE_DIR}/data/velumo.1 ${PROJECT_BINARY_DIR}/velumo.1 @ONLY)

install(TARGETS velumo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/velumo.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/data/velumo.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
# Where xscreensaver's settings dialog looks for the descriptions of its hacks.
install(FILES ${PROJECT_SOURCE_DIR}/data/velumo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/xscreensaver/config)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velumo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "velumo developers")
set(CPACK_PACKAGE_CONTACT "velumo developers <velumo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "tiny figures and a flickering message on a 640x400 screen of the PC-9801 era")
set(CPACK_PACKAGE_DESCRIPTION
    "velumo fills a 640x400 16-colour graphics plane with tiny figures in random colours, then\n\
flickers the palette while a message is rewritten in random colours in the 80-column text\n\
layer above it, with an optional bouncing star. It runs in a window, in a terminal, without a\n\
screen, or as an xscreensaver hack.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "velumo developers <velumo@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xscreensaver)
# Loaded by libdecor at run time, out of dpkg-shlibdeps' sight: without it a window on a Wayland
# compositor that draws no title bars (GNOME's) has none.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libdecor-0-plugin-1-cairo)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A package installs below /usr whatever the build's own prefix is.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
