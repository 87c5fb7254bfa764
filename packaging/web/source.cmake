# SPDX-FileCopyrightText: 2026 The Gridsnake developers
# SPDX-License-Identifier: MIT
# Writes OUTPUT, which says under which licences the site comes and where its source is: the
# game's commit, from Git in SOURCE_DIR or, in a copy of the sources that is no checkout, from
# SNAKE_COMMIT. Run at each build, as the commit changes without a new configure.
if(NOT "$ENV{SNAKE_COMMIT}" STREQUAL "")
    set(commit "$ENV{SNAKE_COMMIT}")
else()
    execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse HEAD
        OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
    execute_process(COMMAND git -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
        OUTPUT_VARIABLE changes ERROR_QUIET)
    if(NOT status EQUAL 0)
        set(commit "(unknown: built from sources outside Git)")
    elseif(NOT changes STREQUAL "")
        string(APPEND commit ", with changes not committed")
    endif()
endif()
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT [[
Gridsnake @VERSION@ for the web

The game's own code is under the MIT licence (gridsnake-LICENSE.txt). The site as a whole, with
Qt's platform for the web and its loader (qtloader.js), is under the GNU General Public License
version 3 (qt/GPL-3.0-only.txt), as Qt for WebAssembly is; qt/SOURCE.txt says where Qt's source
is and how it was built. The runtime that emscripten puts into gridsnake.js comes under the
licences in emscripten/copyright.txt.

The game's source is the Gridsnake repository at commit @commit@.
]] @ONLY)
