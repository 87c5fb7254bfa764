# The Windows build. The game runs from one folder that holds it, the DLLs it needs and their
# licences; the programs in the build folder run the same way, and CPack zips the folder for
# players.
get_filename_component(qt_prefix ${Qt5_DIR}/../../.. ABSOLUTE)
set(qt_dlls $<TARGET_FILE:Qt5::Core> $<TARGET_FILE:Qt5::Gui> $<TARGET_FILE:Qt5::Widgets>)
set(platform_plugin $<TARGET_FILE:Qt5::QWindowsIntegrationPlugin>)
set(style_plugin $<TARGET_FILE:Qt5::QWindowsVistaStylePlugin>)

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
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${runtime_dlls} ${qt_dlls} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${platform_plugin} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/platforms
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${style_plugin} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/styles
    COMMENT "Putting the DLLs beside the programs"
    VERBATIM)

install(TARGETS gridsnake RUNTIME DESTINATION .)
install(FILES ${qt_dlls} ${runtime_dlls} DESTINATION .)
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
while(runtime_licenses)
    list(POP_FRONT runtime_licenses file name)
    install(FILES ${file} DESTINATION licenses/mingw-w64-runtime RENAME ${name})
endwhile()

set(CPACK_GENERATOR ZIP)
set(CPACK_SYSTEM_NAME win64)
set(CPACK_STRIP_FILES ON)
