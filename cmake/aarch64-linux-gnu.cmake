# Cross-compiling for 64-bit ARM Linux with Debian's cross compiler, against a sysroot
# unpacked from Debian's arm64 packages (scripts/build-arm64.sh makes it). QF_ARM64_SYSROOT
# comes from the environment, so that CMake's compiler checks see it too.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(QF_ARM64 aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${QF_ARM64}-gcc)
set(CMAKE_CXX_COMPILER ${QF_ARM64}-g++)
if(NOT DEFINED ENV{QF_ARM64_SYSROOT})
  message(FATAL_ERROR "QF_ARM64_SYSROOT names no sysroot (scripts/build-arm64.sh sets it)")
endif()
set(CMAKE_SYSROOT $ENV{QF_ARM64_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${CMAKE_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
  ${CMAKE_SYSROOT}/usr/lib/${QF_ARM64}/pkgconfig:${CMAKE_SYSROOT}/usr/share/pkgconfig)
# The sysroot's own folders are the compiler's: named again with -I, they would come before the
# cross compiler's C library headers and mix two copies of them.
set(ENV{PKG_CONFIG_SYSTEM_INCLUDE_PATH}
  ${CMAKE_SYSROOT}/usr/include:${CMAKE_SYSROOT}/usr/include/${QF_ARM64})
set(ENV{PKG_CONFIG_SYSTEM_LIBRARY_PATH}
  ${CMAKE_SYSROOT}/usr/lib/${QF_ARM64}:${CMAKE_SYSROOT}/lib/${QF_ARM64})
# The sysroot's shared libraries name others by absolute paths of the target.
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT
  " -Wl,-rpath-link,${CMAKE_SYSROOT}/usr/lib/${QF_ARM64}:${CMAKE_SYSROOT}/lib/${QF_ARM64}")
# Tests and tools of a cross build run under qemu-user, with the sysroot's loader and libraries.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${CMAKE_SYSROOT})
# Its tests are listed when ctest runs them, not while building: the build need not start the
# emulator.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
