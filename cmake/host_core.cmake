# The host's core, the same in the desktop build and the web page's: the command line, the
# timeline and the process (signals, standard handles, descriptor I/O). The seam headers
# (src/host/*.hpp) belong to it.
add_library(velumo_host_core STATIC ${VELUMO_HOST_CORE_SOURCES})
target_include_directories(velumo_host_core PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(velumo_host_core PUBLIC velumo_machine)
target_compile_definitions(velumo_host_core PRIVATE VELUMO_VERSION="${PROJECT_VERSION}")
