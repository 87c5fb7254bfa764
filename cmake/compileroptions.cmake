# SPDX-FileCopyrightText: 2026 The Gridsnake developers
# SPDX-License-Identifier: MIT
# Warnings everywhere; the sanitizers where asked for; elsewhere with GCC and Clang, the hardening
# a distribution ships with, but in a browser, whose WebAssembly has no such linking.
if(MSVC)
    add_compile_options(/W4)
else()
    add_compile_options(-Wall -Wextra)
endif()

if(SNAKE_SANITIZE)
    set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${sanitizers})
    add_link_options(${sanitizers})
elseif(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT APPLE AND NOT WIN32 AND NOT EMSCRIPTEN)
    # Fortification needs the optimizer.
    set(hardening ON)
    set(optimized $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
    add_compile_options(
        $<${optimized}:-U_FORTIFY_SOURCE>
        $<${optimized}:-D_FORTIFY_SOURCE=2>
        $<${optimized}:-fstack-protector-strong>
    )
    add_link_options($<${optimized}:LINKER:-z,relro,-z,now>)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    include(CheckPIESupported)
    check_pie_supported()
endif()
