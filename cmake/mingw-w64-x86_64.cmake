# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 GCC, its POSIX-threads flavour
# (std::thread and std::mutex need it). QF_WINDOWS_PREFIX (from the environment, so that
# CMake's compiler checks see it too) is where the libraries built for Windows are installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QF_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QF_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QF_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${QF_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${QF_MINGW} $ENV{QF_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(DEFINED ENV{QF_WINDOWS_PREFIX})
  set(ENV{PKG_CONFIG_LIBDIR} $ENV{QF_WINDOWS_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
# The C++ runtime and winpthreads linked into every program, so that none needs the
# compiler's DLLs beside it.
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -static")
# Tests and tools of a cross build run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
# Its tests are listed when ctest runs them, not while building: the build need not start the
# emulator.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
