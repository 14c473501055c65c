# clang for both languages: the fuzz build (CMakePresets.json, preset "fuzz") needs its libFuzzer
# runtime and sanitizer coverage, which GCC does not have.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
