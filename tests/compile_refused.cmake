# That an include across the layers does not compile: the probe file compiles with a library's own
# include path as it stands, and fails, on the include across and for no other reason, once that
# include is in. Run as:
#   cmake -DCOMPILER=... -DINCLUDES=dir|dir -DPROBE=file.cpp -DACROSS=header -P compile_refused.cmake
string(REPLACE "|" ";" include_dirs "${INCLUDES}")
set(flags -std=c++20 -fsyntax-only)
foreach(dir IN LISTS include_dirs)
  list(APPEND flags "-I${dir}")
endforeach()

execute_process(COMMAND ${COMPILER} ${flags} ${PROBE}
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROBE} does not compile even without the include across:\n${errors}")
endif()

execute_process(COMMAND ${COMPILER} ${flags} -DVELUMO_ACROSS_THE_LAYERS ${PROBE}
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(status EQUAL 0)
  message(FATAL_ERROR "${PROBE} compiles with ${ACROSS}: the include path reaches across the layers")
endif()
string(REPLACE "." "\\." across_pattern "${ACROSS}")
if(NOT errors MATCHES "${across_pattern}'? file not found|${across_pattern}: No such file")
  message(FATAL_ERROR "${PROBE} fails with ${ACROSS}, but not for not finding it:\n${errors}")
endif()
message(STATUS "${ACROSS} is out of reach of ${PROBE}")
