# Installs the build in BUILD_DIR into a scratch prefix, then configures and
# builds the program in SOURCE_DIR against it with find_package(kelvo), the
# way a user of the installed package would. Run with cmake -P.
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
foreach(step
    "--install;${BUILD_DIR};--prefix;${prefix}"
    "-S;${SOURCE_DIR};-B;${WORK_DIR}/build;-G;${GENERATOR};-DCMAKE_PREFIX_PATH=${prefix}"
    "--build;${WORK_DIR}/build")
  execute_process(COMMAND "${CMAKE_COMMAND}" ${step} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake ${step} failed:\n${output}")
  endif()
endforeach()
if(NOT EXISTS "${WORK_DIR}/build/circle")
  message(FATAL_ERROR "no program was built")
endif()
