# SPDX-FileCopyrightText: 2026 The Gridsnake developers
# SPDX-License-Identifier: MIT
# The program's icon, version information and manifest, built into gridsnake.exe. The icon holds
# the window icon's sizes, the largest kept as PNG as Windows does; it lies at the top of the build,
# where the installer's settings find it too.
enable_language(RC)
find_program(ICOTOOL icotool REQUIRED)
set(icon ${PROJECT_BINARY_DIR}/${PROJECT_NAME}.ico)
set(icon_pngs)
foreach(png IN LISTS icon_files)
    if(png MATCHES "/256.png$")
        list(APPEND icon_pngs --raw=${png})
    else()
        list(APPEND icon_pngs ${png})
    endif()
endforeach()
add_custom_command(OUTPUT ${icon}
    COMMAND ${ICOTOOL} --create --output=${icon} ${icon_pngs}
    DEPENDS ${icon_files}
    COMMENT "Making the program's icon"
    VERBATIM)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright REGEX "^Copyright " LIMIT_COUNT 1)
set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${PROJECT_NAME}.manifest)
string(REPLACE "." "," windows_version_numbers ${snake_windows_version})
configure_file(${CMAKE_CURRENT_LIST_DIR}/${PROJECT_NAME}.manifest.in ${manifest} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/${PROJECT_NAME}.rc.in ${PROJECT_NAME}.rc @ONLY)
target_sources(gridsnake PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${PROJECT_NAME}.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${PROJECT_NAME}.rc PROPERTIES OBJECT_DEPENDS "${icon};${manifest}")
# The linker writes the time it links at into the program's header and export table, so no two
# builds would be the same; without it, the header takes the commit's time when the packages
# strip it.
target_link_options(gridsnake PRIVATE LINKER:--no-insert-timestamp)
