# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (the POSIX thread model, which Qt's
# MinGW builds use) against the Qt that scripts/windows-qt builds and names in SNAKE_WINDOWS_QT.
# The tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(target x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${target}-gcc-posix)
set(CMAKE_CXX_COMPILER ${target}-g++-posix)
set(CMAKE_RC_COMPILER ${target}-windres)

if(NOT DEFINED ENV{SNAKE_WINDOWS_QT})
    message(FATAL_ERROR "Set SNAKE_WINDOWS_QT to Qt for MinGW-w64: export SNAKE_WINDOWS_QT=$(scripts/windows-qt)")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${target} $ENV{SNAKE_WINDOWS_QT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run)
