# SPDX-FileCopyrightText: 2026 The Gridsnake developers
# SPDX-License-Identifier: MIT
# The Windows build. The game runs from one folder that holds it, the DLLs it needs and their
# licences; the programs in the build folder run the same way, and CPack zips the folder for
# players.
get_filename_component(qt_prefix ${Qt5_DIR}/../../.. ABSOLUTE)
set(qt_dlls $<TARGET_FILE:Qt5::Core> $<TARGET_FILE:Qt5::Gui> $<TARGET_FILE:Qt5::Widgets>)
set(platform_plugin $<TARGET_FILE:Qt5::QWindowsIntegrationPlugin>)
set(style_plugin $<TARGET_FILE:Qt5::QWindowsVistaStylePlugin>)
# Mesa's software OpenGL, which Qt loads as opengl32sw.dll where the PC's own OpenGL cannot draw
# the game, and the driver it loads.
set(mesa_prefix $ENV{SNAKE_WINDOWS_MESA})
set(software_opengl ${mesa_prefix}/bin/opengl32.dll)
set(software_opengl_driver ${mesa_prefix}/bin/libgallium_wgl.dll)

# The program's icon, version information and manifest. The icon holds the window icon's sizes,
# the largest kept as PNG as Windows does.
enable_language(RC)
find_program(ICOTOOL icotool REQUIRED)
set(icon ${CMAKE_CURRENT_BINARY_DIR}/${PROJECT_NAME}.ico)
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
file(STRINGS LICENSE copyright REGEX "^Copyright " LIMIT_COUNT 1)
set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${PROJECT_NAME}.manifest)
configure_file(data/${PROJECT_NAME}.manifest.in ${manifest} @ONLY)
configure_file(data/${PROJECT_NAME}.rc.in ${PROJECT_NAME}.rc @ONLY)
target_sources(gridsnake PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${PROJECT_NAME}.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${PROJECT_NAME}.rc PROPERTIES OBJECT_DEPENDS "${icon};${manifest}")
# The linker writes the time it links at into the program's header and export table, so no two
# builds would be the same; without it, the header takes the commit's time when the packages strip it.
target_link_options(gridsnake PRIVATE LINKER:--no-insert-timestamp)

set(runtime_dlls)
foreach(dll IN ITEMS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(path "${path}" REALPATH)
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "The compiler's runtime has no ${dll}")
    endif()
    list(APPEND runtime_dlls ${path})
endforeach()
# Debian's MinGW-w64 packages say under which licences their runtime DLLs come: GCC's runtime
# (libstdc++, libgcc) under the GPL 3 with its runtime library exception, winpthreads under MIT.
set(runtime_licenses
    /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright gcc-runtime-copyright.txt
    /usr/share/doc/mingw-w64-x86-64-dev/copyright mingw-w64-copyright.txt
    /usr/share/common-licenses/GPL-3 GPL-3.txt
)

add_custom_target(windows_runtime ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory
        ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/platforms ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/styles
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${runtime_dlls} ${qt_dlls} ${software_opengl_driver}
        ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${software_opengl} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/opengl32sw.dll
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${platform_plugin} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/platforms
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${style_plugin} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/styles
    COMMENT "Putting the DLLs beside the programs"
    VERBATIM)

install(TARGETS gridsnake RUNTIME DESTINATION .)
install(FILES ${qt_dlls} ${runtime_dlls} ${software_opengl_driver} DESTINATION .)
install(FILES ${software_opengl} DESTINATION . RENAME opengl32sw.dll)
# Debian ships the runtime DLLs with their debug symbols, which make libstdc++ ten times larger.
foreach(dll IN LISTS runtime_dlls)
    get_filename_component(name ${dll} NAME)
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${name}\"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endforeach()
install(FILES ${platform_plugin} DESTINATION platforms)
install(FILES ${style_plugin} DESTINATION styles)
install(FILES LICENSE DESTINATION licenses RENAME gridsnake-LICENSE.txt)
install(DIRECTORY ${qt_prefix}/licenses/ DESTINATION licenses/qt)
install(DIRECTORY ${mesa_prefix}/licenses/ DESTINATION licenses/mesa)
while(runtime_licenses)
    list(POP_FRONT runtime_licenses file name)
    install(FILES ${file} DESTINATION licenses/mingw-w64-runtime RENAME ${name})
endwhile()

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_SYSTEM_NAME win64)
set(CPACK_STRIP_FILES ON)
# The installer puts the zip's files under Program Files for every user of the machine, as games
# usually go there, with a Start-menu shortcut and an entry under the installed programs.
set(CPACK_PACKAGE_INSTALL_DIRECTORY Gridsnake)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Gridsnake)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# A 64-bit installer for the 64-bit game: it writes to the 64-bit registry and runs without the
# 32-bit layer that some Windows installs and Wine setups lack.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
# The installer keeps no file times, which would differ between two builds; installed files take
# the time of the installation.
string(APPEND CPACK_NSIS_DEFINES "\nSetDateSave off")
set(CPACK_PACKAGE_EXECUTABLES ${PROJECT_NAME} Gridsnake)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME ${PROJECT_NAME}.exe)
set(CPACK_NSIS_MUI_ICON ${icon})
set(CPACK_NSIS_MUI_UNIICON ${icon})
set(CPACK_NSIS_URL_INFO_ABOUT ${PROJECT_HOMEPAGE_URL})
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
# The installer notes its folder under the publisher's key; uninstalling removes that key too, where
# no other program of the publisher's uses it.
set(vendor_key "Software\\${CPACK_PACKAGE_VENDOR}")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "DeleteRegKey SHCTX \"${vendor_key}\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}\"
    DeleteRegKey /ifempty SHCTX \"${vendor_key}\"")
