# SPDX-FileCopyrightText: 2026 The Gridsnake developers
# SPDX-License-Identifier: MIT
# The window's icon, rendered from the game's SVG at the sizes desktops show, for building into the
# program (icon_resources): Qt 5 reads no SVG without a plugin of its own. icon_files names the
# PNGs.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_svg ${PROJECT_SOURCE_DIR}/data/${app_id}.svg)
set(icon_files)
set(icon_entries)
foreach(size IN ITEMS 16 24 32 48 64 256)
    set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons
        COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${icon_svg}
        DEPENDS ${icon_svg}
        VERBATIM)
    list(APPEND icon_files ${png})
    string(APPEND icon_entries "        <file>icons/${size}.png</file>\n")
endforeach()
file(CONFIGURE OUTPUT icons.qrc CONTENT "<RCC>\n    <qresource>\n${icon_entries}    </qresource>\n</RCC>\n")
# The first format keeps no file times, which would make every build's program differ.
qt_add_resources(icon_resources ${CMAKE_CURRENT_BINARY_DIR}/icons.qrc OPTIONS --format-version 1)
