# SPDX-FileCopyrightText: 2026 The Gridsnake developers
# SPDX-License-Identifier: MIT
# Cross-builds for ARM with Debian's cross compilers, against that architecture's libraries
# installed beside the build system's own (multiarch). SNAKE_DEBIAN_ARCH names the Debian
# architecture: arm64 or armhf. The tests run under qemu's user emulation, and the package is
# made for that architecture. packaging/arm/build sets up a build root for it.
if(SNAKE_DEBIAN_ARCH STREQUAL "arm64")
    set(CMAKE_SYSTEM_PROCESSOR aarch64)
    set(target aarch64-linux-gnu)
    set(emulator qemu-aarch64)
elseif(SNAKE_DEBIAN_ARCH STREQUAL "armhf")
    set(CMAKE_SYSTEM_PROCESSOR arm)
    set(target arm-linux-gnueabihf)
    set(emulator qemu-arm)
else()
    message(FATAL_ERROR "Set SNAKE_DEBIAN_ARCH to arm64 or armhf")
endif()
set(CMAKE_SYSTEM_NAME Linux)
# The compiler checks read this file again, in projects of their own.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SNAKE_DEBIAN_ARCH)
set(CMAKE_C_COMPILER ${target}-gcc)
set(CMAKE_CXX_COMPILER ${target}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${target})
# Libraries, headers and CMake packages of the target architecture only; programs, such as Qt's
# moc, of the build system.
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${emulator})
# CPack would otherwise ask dpkg, which names the build system's architecture.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${SNAKE_DEBIAN_ARCH})
