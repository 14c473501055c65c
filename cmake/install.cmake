# Installing velumo, and a Debian package of it (cpack -G DEB). The glyphs are built into the
# program, so the package needs no font at run time; its library dependencies are read from the
# binary by dpkg-shlibdeps.

include(GNUInstallDirs)

set(VELUMO_PACKAGE_MAINTAINER "velumo developers <velumo@example.org>" CACHE STRING
    "Maintainer of the Debian package and signer of its changelog, as 'Name <address>'")

# Debian's rules for both: compressed with gzip -9n, so that no name or time stamp makes two
# builds differ. Made when CMake configures, so that every build and install target has them.
find_program(VELUMO_GZIP gzip REQUIRED)
function(velumo_gzip source target)
  execute_process(COMMAND ${VELUMO_GZIP} -9n -c ${source} OUTPUT_FILE ${target}
                  COMMAND_ERROR_IS_FATAL ANY)
endfunction()
configure_file(${PROJECT_SOURCE_DIR}/data/velumo.1 ${PROJECT_BINARY_DIR}/velumo.1 @ONLY)
velumo_gzip(${PROJECT_BINARY_DIR}/velumo.1 ${PROJECT_BINARY_DIR}/velumo.1.gz)
configure_file(${PROJECT_SOURCE_DIR}/data/debian/changelog ${PROJECT_BINARY_DIR}/changelog @ONLY)
velumo_gzip(${PROJECT_BINARY_DIR}/changelog ${PROJECT_BINARY_DIR}/changelog.gz)

install(TARGETS velumo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window module, where the program looks for it (cmake/window.cmake): a folder of its own,
# as it is no library for other programs.
install(TARGETS velumo_window_part LIBRARY DESTINATION ${VELUMO_WINDOW_PART_DIR})
install(FILES ${PROJECT_BINARY_DIR}/velumo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# A native package's changelog is changelog.gz; the copyright file is never compressed.
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz ${PROJECT_SOURCE_DIR}/data/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/velumo.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
# xscreensaver's settings dialog reads the descriptions of its hacks from one folder, built into
# it: /usr/share/xscreensaver/config on Debian, with no search path. So an install with the
# default prefix, /usr/local, puts the description there, beside the system's own; any other
# prefix (/usr, a package's staging folder, a user's ~/.local) keeps it under the prefix, where
# an install without root can write (the README says to copy it from there). Decided when the
# install runs, as `cmake --install --prefix` may name another prefix than the configured one;
# DESTDIR is honoured either way.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr/local\")
    set(velumo_xscreensaver_config /usr/share/xscreensaver/config)
  else()
    set(velumo_xscreensaver_config \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATAROOTDIR}/xscreensaver/config\")
  endif()
  file(INSTALL \"${PROJECT_SOURCE_DIR}/data/velumo.xml\" DESTINATION \"\${velumo_xscreensaver_config}\")
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velumo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "velumo developers")
set(CPACK_PACKAGE_CONTACT "${VELUMO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "tiny figures and a flickering message on a 640x400 screen of the PC-9801 era")
set(CPACK_PACKAGE_DESCRIPTION
    "velumo fills a 640x400 16-colour graphics plane with tiny figures in random\n\
colours, then flickers the palette while a message is rewritten in random\n\
colours in the 80-column text layer above it, with an optional bouncing star.\n\
It runs in a window, in a terminal, without a screen, or as an xscreensaver\n\
hack.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELUMO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xscreensaver)
# The program is packaged stripped, and its debug symbols are left in the build folder's copy:
# CMake's own -dbgsym package (CPACK_DEBIAN_DEBUGINFO_PACKAGE) lists build paths in its md5sums.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/strip-for-package.cmake)
set(CPACK_VELUMO_STRIP ${CMAKE_STRIP})
set(CPACK_VELUMO_PROGRAM ${CMAKE_INSTALL_BINDIR}/velumo)
set(CPACK_VELUMO_WINDOW_PART ${VELUMO_WINDOW_PART_DIR}/velumo-window.so)
# Loaded by libdecor at run time, out of dpkg-shlibdeps' sight: without it a window on a Wayland
# compositor that draws no title bars (GNOME's) has none.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libdecor-0-plugin-1-cairo)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A package installs below /usr whatever the build's own prefix is.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
