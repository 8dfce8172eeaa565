# Cross-builds for the handheld's 32-bit ARM (ARMv4T, no FPU) against the sysroot that
# scripts/arm-sysroot.sh makes; programs built here run under qemu-arm.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

if(NOT GF_ARM_SYSROOT)
  get_filename_component(GF_ARM_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../build/arm-sysroot" ABSOLUTE)
endif()
set(GF_ARM_SYSROOT "${GF_ARM_SYSROOT}" CACHE PATH "The armel sysroot (scripts/arm-sysroot.sh)")
# try_compile projects see the toolchain file again; they need the same sysroot.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GF_ARM_SYSROOT)

set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)
set(CMAKE_SYSROOT "${GF_ARM_SYSROOT}")
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabi)
# -Wno-psabi: GCC's notes on a calling convention changed in GCC 7.1 concern mixing objects built
# before it, which never happens here.
set(CMAKE_C_FLAGS_INIT "-march=armv4t -mfloat-abi=soft -Wno-psabi")
set(CMAKE_CXX_FLAGS_INIT "-march=armv4t -mfloat-abi=soft -Wno-psabi")

set(CMAKE_FIND_ROOT_PATH "${GF_ARM_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(ENV{PKG_CONFIG_SYSROOT_DIR} "${GF_ARM_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${GF_ARM_SYSROOT}/usr/lib/arm-linux-gnueabi/pkgconfig:${GF_ARM_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Tests and build steps run the target's programs through the emulator, with the sysroot's loader.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L "${GF_ARM_SYSROOT}")
