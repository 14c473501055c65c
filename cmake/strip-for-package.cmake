# Run by CPack on the staged files before it packs them: strips the program as Debian's own
# packages are stripped, the compiler's .comment and .note sections with the symbols (plain
# strip, which is all CPACK_STRIP_FILES runs, leaves those two).
execute_process(
  COMMAND ${CPACK_VELUMO_STRIP} --remove-section=.comment --remove-section=.note
          ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_VELUMO_PROGRAM}
  COMMAND_ERROR_IS_FATAL ANY)
# The window module as Debian strips a shared object: what no other object links against goes.
execute_process(
  COMMAND ${CPACK_VELUMO_STRIP} --remove-section=.comment --remove-section=.note --strip-unneeded
          ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_VELUMO_WINDOW_PART}
  COMMAND_ERROR_IS_FATAL ANY)
