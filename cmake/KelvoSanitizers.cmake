# Builds everything with the sanitizers named in KELVO_SANITIZE (e.g. "address,undefined" or "thread").
# KELVO_BUILD_FUZZ builds the libFuzzer targets in fuzz/ as well: Clang only,
# with ASan+UBSan and the fuzzer's coverage instrumentation on every library
# they use (the targets themselves link the fuzzer's main, see fuzz/CMakeLists.txt).
option(KELVO_BUILD_FUZZ "Build the libFuzzer targets in fuzz/ (Clang, POSIX; implies address,undefined)" OFF)
if(KELVO_BUILD_FUZZ)
  if(WIN32 OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KELVO_BUILD_FUZZ needs Clang on POSIX (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  if(NOT KELVO_SANITIZE)
    set(KELVO_SANITIZE "address,undefined")
  elseif(NOT KELVO_SANITIZE STREQUAL "address,undefined")
    message(FATAL_ERROR "KELVO_BUILD_FUZZ runs under address,undefined; KELVO_SANITIZE is ${KELVO_SANITIZE}")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(KELVO_SANITIZE)
  if(MSVC)
    message(FATAL_ERROR "KELVO_SANITIZE is for GCC and Clang builds")
  endif()
  add_compile_options(-fsanitize=${KELVO_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${KELVO_SANITIZE})
endif()
