# The layers of the machine, scanned: a second guard beside the compile checks, and the only one
# within velumo_machine, whose files share one include root. No file of the machine (src/base,
# src/machine) includes anything from the host; no file of the platform includes a service or the
# display program; and no service but runtime includes services/runtime, the top of the services
# (Machine), so that the services form no cycle. Run as:
#   cmake -DSOURCE_DIR=... -P machine_layers_scan.cmake
set(include_of "^[ \t]*#[ \t]*include[ \t]*[<\"](\\./|\\.\\./)*")
set(offenders "")
set(checked 0)
# Each rule: the files it holds for, and the includes they may not have.
function(forbid files_glob forbidden)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${files_glob}")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" bad_includes REGEX "${include_of}(${forbidden})")
    if(bad_includes)
      file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
      list(APPEND offenders "${name}: ${bad_includes}")
    endif()
  endforeach()
  list(LENGTH files count)
  if(count EQUAL 0)
    message(FATAL_ERROR "no files under ${SOURCE_DIR}/${files_glob}")
  endif()
  math(EXPR total "${checked} + ${count}")
  set(checked ${total} PARENT_SCOPE)
  set(offenders "${offenders}" PARENT_SCOPE)
endfunction()

forbid("src/machine/*" "host/")
forbid("src/base/*" "host/|services/|display/")
foreach(service keyboard numbers screen text)
  forbid("src/machine/services/${service}/*" "services/runtime/|display/")
endforeach()

if(offenders)
  list(JOIN offenders "\n  " lines)
  message(FATAL_ERROR "includes across the machine's layers:\n  ${lines}")
endif()
message(STATUS "${checked} files of the machine looked at, none includes across its layers")
