# SPDX-FileCopyrightText: 2026 The Gridsnake developers
# SPDX-License-Identifier: MIT
# Read by CPack before it installs and packs the files: the archives, the installer and the times
# that stripping writes into Windows programs all take the time of the game's last commit (or
# SOURCE_DATE_EPOCH, where a packager sets it), so that two builds of one commit are byte for byte
# the same, whatever the clock, the time zone or the folder.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    execute_process(COMMAND git -C "${CPACK_GRIDSNAKE_SOURCE_DIR}" log -1 --format=%ct
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(STATUS "Neither a Git checkout nor SOURCE_DATE_EPOCH: the package takes today's times")
        return()
    endif()
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
# A zip keeps its times in local time.
set(ENV{TZ} UTC)
