# Cross-building the Windows program on Debian with MinGW-w64 (g++-mingw-w64-x86-64-posix): the
# posix thread model, which std::thread and the C++ library's mutexes need.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VELUMO_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${VELUMO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELUMO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VELUMO_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VELUMO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One file to copy and run: the C and C++ run-time libraries and winpthread linked in, so that no
# DLL of the compiler's has to lie beside the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
