# The Windows program (tools/build-windows, the preset "windows"): the machine, the host's core,
# frames and outputs built with MinGW-w64 into one statically linked velumo.exe. Debian has no
# SDL2, libpng or giflib for MinGW: pictures go through the Windows Imaging Component, and what the
# desktop build takes from POSIX has a Windows counterpart in src/windows/, chosen here in place
# of the POSIX file of the same purpose.

include(${PROJECT_SOURCE_DIR}/cmake/host_tools.cmake)

# MinGW-w64's GCC 12 warns of overlapping copies inside std::string's own operator+ at -O2 and
# above (GCC bug 105329, a false positive in the library's header, not in this code).
add_compile_options(-Wno-restrict)
# The shipped program carries no symbols: the static C run-time's debugging sections would make it
# larger by two thirds.
add_link_options($<$<CONFIG:Release>:-s>)
# No time of linking in the program's header: one commit builds one program.
add_link_options(-Wl,--no-insert-timestamp)

# Unicode Win32 calls (the W forms), and the C library's thread-safe time functions.
add_compile_definitions(UNICODE _UNICODE _POSIX_THREAD_SAFE_FUNCTIONS WIN32_LEAN_AND_MEAN
                        NOMINMAX _WIN32_WINNT=0x0A00)

# The machine, converting CP932 by the tables made from glibc's iconv, as the web page does:
# Windows' own code page 932 differs from it at a few characters (tests/windows says which), and
# the same message must make the same machine on every system. With it, the few POSIX interfaces
# the shared code uses (iconv, poll on standard input, the process's resource use), given over
# Win32 so that the shared files build as they are.
add_library(velumo_platform STATIC ${VELUMO_PLATFORM_SOURCES})
target_include_directories(velumo_platform PUBLIC ${PROJECT_SOURCE_DIR}/src/base)
list(FILTER VELUMO_MACHINE_SOURCES EXCLUDE REGEX "/cp932_iconv\\.cpp$")
add_library(velumo_machine STATIC ${VELUMO_MACHINE_SOURCES} ${VELUMO_GENERATED}/cp932_tables.cpp
  ${VELUMO_WINDOWS_POSIX_SOURCES})
target_include_directories(velumo_machine PUBLIC ${PROJECT_SOURCE_DIR}/src/machine)
target_include_directories(velumo_machine SYSTEM PUBLIC ${PROJECT_SOURCE_DIR}/src/windows/posix)
target_link_libraries(velumo_machine PUBLIC velumo_platform)

# A file of the desktop build replaced by its Windows counterpart, or (the signal action, which
# is sigaction's) left out with what uses it.
set(VELUMO_REPLACED_ON_WINDOWS process/signals process/signal_action process/standard_handles
  glyphs/font_file frame/png_file outputs/output_file)
function(velumo_without_replaced list_name)
  foreach(replaced ${VELUMO_REPLACED_ON_WINDOWS})
    list(FILTER ${list_name} EXCLUDE REGEX "/host/${replaced}\\.cpp$")
  endforeach()
  set(${list_name} ${${list_name}} PARENT_SCOPE)
endfunction()

velumo_without_replaced(VELUMO_HOST_CORE_SOURCES)
add_library(velumo_host_core STATIC ${VELUMO_HOST_CORE_SOURCES}
  ${VELUMO_WINDOWS_HOST_CORE_SOURCES})
target_include_directories(velumo_host_core PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(velumo_host_core PUBLIC velumo_machine)
target_compile_definitions(velumo_host_core PRIVATE VELUMO_VERSION="${PROJECT_VERSION}")

velumo_without_replaced(VELUMO_FRAME_SOURCES)
add_library(velumo_frame STATIC ${VELUMO_FRAME_SOURCES} ${VELUMO_WINDOWS_FRAME_SOURCES}
  ${VELUMO_GENERATED}/builtin_glyphs.cpp)
target_link_libraries(velumo_frame PUBLIC velumo_machine PRIVATE velumo_host_core windowscodecs
                      ole32 shlwapi)

# The recording's GIF by an encoder of the program's own with giflib's interface
# (src/windows/giflib/gif_lib.h says why not by the Windows Imaging Component).
velumo_without_replaced(VELUMO_OUTPUTS_SOURCES)
add_library(velumo_outputs STATIC ${VELUMO_OUTPUTS_SOURCES} ${VELUMO_WINDOWS_OUTPUTS_SOURCES})
target_include_directories(velumo_outputs SYSTEM PRIVATE ${PROJECT_SOURCE_DIR}/src/windows/giflib)
target_link_libraries(velumo_outputs PUBLIC velumo_host_core velumo_frame)

# The program: a console program, so that its lines reach the console it was started from.
add_executable(velumo ${VELUMO_WINDOWS_PROGRAM_SOURCES})
target_link_libraries(velumo PRIVATE velumo_host_core velumo_frame velumo_outputs)
set_target_properties(velumo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The checks that run on Windows itself (under Wine in the native build's tests, tests/windows):
# googletest built from Debian's sources (libgtest-dev ships them) with this compiler.
option(VELUMO_WINDOWS_CHECKS "Build the checks run on Windows (googletest from /usr/src)" ON)
if(VELUMO_WINDOWS_CHECKS)
  set(VELUMO_GOOGLETEST_SOURCE /usr/src/googletest/googletest)
  add_library(velumo_windows_gtest STATIC ${VELUMO_GOOGLETEST_SOURCE}/src/gtest-all.cc
    ${VELUMO_GOOGLETEST_SOURCE}/src/gtest_main.cc)
  target_include_directories(velumo_windows_gtest SYSTEM PUBLIC ${VELUMO_GOOGLETEST_SOURCE}/include
    PRIVATE ${VELUMO_GOOGLETEST_SOURCE})
  target_compile_options(velumo_windows_gtest PRIVATE -w)

  # Windows' own code page 932 (the iconv above) against the tables the program converts with.
  add_executable(velumo_windows_code_page_932_test
    ${PROJECT_SOURCE_DIR}/tests/windows/windows_code_page_932_test.cpp)
  target_link_libraries(velumo_windows_code_page_932_test PRIVATE velumo_machine
    velumo_windows_gtest)

  # The named keys of every frontend as the Win32 window receives them (tests/support/named_keys).
  add_executable(velumo_windows_win32_keys_test
    ${PROJECT_SOURCE_DIR}/tests/windows/win32_keys_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/named_keys.cpp)
  target_include_directories(velumo_windows_win32_keys_test PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(velumo_windows_win32_keys_test PRIVATE velumo_win32_window
    velumo_windows_gtest)

  # Starts the program with command lines no shell can give (a lone surrogate, 32,000 characters).
  add_executable(velumo_launch_with_command_line
    ${PROJECT_SOURCE_DIR}/tests/windows/launch_with_command_line.cpp)
endif()

include(${PROJECT_SOURCE_DIR}/cmake/win32_window.cmake)
