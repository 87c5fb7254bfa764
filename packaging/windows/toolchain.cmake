# SPDX-FileCopyrightText: 2026 The Gridsnake developers
# SPDX-License-Identifier: MIT
# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (the POSIX thread model, which Qt's
# MinGW builds use) against the Qt that build-qt beside it builds and names in SNAKE_WINDOWS_QT,
# and ships the software OpenGL that build-mesa builds and names in SNAKE_WINDOWS_MESA. The tests
# run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(target x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${target}-gcc-posix)
set(CMAKE_CXX_COMPILER ${target}-g++-posix)
set(CMAKE_RC_COMPILER ${target}-windres)

if(NOT DEFINED ENV{SNAKE_WINDOWS_QT})
    message(FATAL_ERROR "Set SNAKE_WINDOWS_QT to Qt for MinGW-w64: export SNAKE_WINDOWS_QT=$(packaging/windows/build-qt)")
endif()
if(NOT DEFINED ENV{SNAKE_WINDOWS_MESA})
    message(FATAL_ERROR "Set SNAKE_WINDOWS_MESA to Mesa for MinGW-w64: export SNAKE_WINDOWS_MESA=$(packaging/windows/build-mesa)")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${target} $ENV{SNAKE_WINDOWS_QT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run)

# A build folder remembers where it found Qt's packages; one configured against another Qt for
# Windows (built with other options) forgets them, so that it finds this one's.
get_property(cached GLOBAL PROPERTY CACHE_VARIABLES)
foreach(variable IN LISTS cached)
    if(variable MATCHES "^Qt5[A-Za-z]*_DIR$")
        string(FIND "${${variable}}" "$ENV{SNAKE_WINDOWS_QT}/" at)
        if(NOT at EQUAL 0)
            unset(${variable} CACHE)
        endif()
    endif()
endforeach()
