# Installs the build in BUILD_DIR into a scratch prefix, builds the program in
# SOURCE_DIR against it the way a user of the installed kelvo would, by ROUTE:
#   cmake       find_package(kelvo) with CMAKE_PREFIX_PATH at the prefix;
#   pkg-config  CXX main.cpp $(pkg-config --cflags --libs kelvo), with
#               PKG_CONFIG_PATH pointing into the prefix (LIBDIR/pkgconfig);
# then runs it on the headless display with no console, where its key read
# returns at once: it must exit 0 and print nothing. With STATIC_CXX_RUNTIME
# the pkg-config route also checks that the program carries its C++ runtime,
# and loads the shared one when built with the cxx_runtime variable cleared.
# Run with cmake -P.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}")
  endif()
endfunction()

# Whether `program` loads the shared C++ runtime, by its dynamic section.
function(loads_shared_cxx_runtime program out)
  execute_process(COMMAND readelf -d "${program}" RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "readelf -d ${program} failed:\n${output}")
  endif()
  if(output MATCHES "NEEDED[^\n]*libstdc\\+\\+")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

run_step("cmake --install" "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")

set(program "${WORK_DIR}/circle")
if(ROUTE STREQUAL "cmake")
  run_step("configuring the program" "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}/build" -G "${GENERATOR}"
           "-DCMAKE_PREFIX_PATH=${prefix}" "-DCMAKE_RUNTIME_OUTPUT_DIRECTORY=${WORK_DIR}")
  run_step("building the program" "${CMAKE_COMMAND}" --build "${WORK_DIR}/build")
elseif(ROUTE STREQUAL "pkg-config")
  if(DEFINED ENV{PKG_CONFIG_PATH} AND NOT "$ENV{PKG_CONFIG_PATH}" STREQUAL "")
    set(ENV{PKG_CONFIG_PATH} "${prefix}/${LIBDIR}/pkgconfig:$ENV{PKG_CONFIG_PATH}")
  else()
    set(ENV{PKG_CONFIG_PATH} "${prefix}/${LIBDIR}/pkgconfig")
  endif()
  set(ENV{CXX} "${CXX}")
  # The command as a user types it: the shell splits pkg-config's output.
  set(ENV{PROGRAM} "${program}")
  run_step("building with pkg-config" sh -c "cd \"$0\" && \"$CXX\" main.cpp -o \"$PROGRAM\" $(pkg-config --cflags --libs kelvo)"
           "${SOURCE_DIR}")
  if(STATIC_CXX_RUNTIME)
    loads_shared_cxx_runtime("${program}" shared)
    if(shared)
      message(FATAL_ERROR "the program built with pkg-config loads the shared C++ runtime")
    endif()
    set(ENV{PROGRAM} "${program}_shared_cxx")
    run_step("building with pkg-config, cxx_runtime cleared"
             sh -c "cd \"$0\" && \"$CXX\" main.cpp -o \"$PROGRAM\" $(pkg-config --define-variable=cxx_runtime= --cflags --libs kelvo)"
             "${SOURCE_DIR}")
    loads_shared_cxx_runtime("${program}_shared_cxx" shared)
    if(NOT shared)
      message(FATAL_ERROR "the program built with cxx_runtime cleared does not load the shared C++ runtime")
    endif()
  endif()
else()
  message(FATAL_ERROR "ROUTE is cmake or pkg-config, not '${ROUTE}'")
endif()
if(NOT EXISTS "${program}")
  message(FATAL_ERROR "no program was built")
endif()

# No X display and no controlling terminal (setsid execs the program in a
# session of its own, so the timeout stops the program itself).
set(ENV{KELVO_DISPLAY} headless)
unset(ENV{DISPLAY})
unset(ENV{WINDOWID})
execute_process(COMMAND setsid "${program}" INPUT_FILE /dev/null TIMEOUT 60
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output STREQUAL "")
  message(FATAL_ERROR "the program ended with '${result}' (0 expected), printing:\n${output}")
endif()
