# Toolchain file: cross-builds kelvo for 64-bit Windows with Debian's mingw-w64
# compilers (package g++-mingw-w64-x86-64-posix).
#
#   cmake -S . -B build/win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
#
# The posix thread model is used because its libstdc++ has std::thread and
# std::mutex. The C and C++ runtimes, winpthread included, are linked
# statically, so the .exe files need no DLL beyond the system's own.
# When Wine is installed, CTest runs the cross-built programs through it
# (CMAKE_CROSSCOMPILING_EMULATOR), which also lets gtest_discover_tests list
# the test cases. Limits: x86_64 only; the compilers must be on PATH (or named
# with -DKELVO_MINGW_PREFIX=/path/to/x86_64-w64-mingw32).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KELVO_MINGW_PREFIX x86_64-w64-mingw32 CACHE STRING "Prefix of the mingw-w64 tool names")
set(CMAKE_C_COMPILER ${KELVO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELVO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KELVO_MINGW_PREFIX}-windres)

# Libraries and headers come from the target's sysroot only; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# NOTE: -static-libgcc/-static-libstdc++ leave libwinpthread-1.dll as a
# dependency of the posix-thread libstdc++; -static takes it in too. The
# system libraries (kernel32, user32, ...) are import libraries and stay DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(KELVO_WINE NAMES wine wine64)
if(KELVO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KELVO_WINE})
endif()
