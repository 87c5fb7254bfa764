#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Gridsnake developers
# SPDX-License-Identifier: MIT
# Checks the Windows executable as Windows, Explorer and the graphics drivers see it: a GUI program
# without a console, exporting both driver hints holding 1, that loads only Qt, the MinGW runtime
# and Windows' own DLLs, with the game's icon, its version and a manifest. Neither it nor the
# project's other programs load OpenGL themselves: they draw with the OpenGL that Qt chose.
# Usage: executable-check.sh GAME.EXE OBJDUMP VERSION [PROGRAM.EXE...]
set -eu
game=$1
objdump=$2
version=$3
shift 3
headers=$(mktemp)
scratch=$(mktemp -d)
trap 'rm -rf "$headers" "$scratch"' EXIT
"$objdump" -p "$game" >"$headers"
status=0

if grep -Eq '^Subsystem[[:space:]]+00000002' "$headers"; then
    echo "PASS: a Windows GUI program"
else
    echo "FAIL: not a Windows GUI program: $(grep '^Subsystem' "$headers")"
    status=1
fi

# Each export's address, from the export table: the address table gives the addresses by ordinal,
# the name table each name's ordinal (biased, as "+base[N]", in newer binutils; as the address
# table's index in older ones). A 32-bit 1 reads as 01000000, little-endian.
image_base=$(sed -n 's/^ImageBase[[:space:]]*//p' "$headers")
exports=$(awk '/^Export Address Table -- Ordinal Base/ { base = $NF; table = 1; next }
    /^\[Ordinal\/Name Pointer\] Table/ { table = 2; next }
    /^$/ { table = 0 }
    { gsub(/[][]/, " ") }
    table == 1 && /Export RVA/ { address[$3] = $4 }
    table == 2 && $1 ~ /^[0-9]+$/ { print $NF, address[$2 == "+base" ? $3 : $1 + base] }' "$headers")
for symbol in NvOptimusEnablement AmdPowerXpressRequestHighPerformance; do
    address=$(echo "$exports" | awk -v name="$symbol" '$1 == name { print $2 }')
    if [ -z "$address" ]; then
        echo "FAIL: $symbol is not exported"
        status=1
        continue
    fi
    address=$((0x$image_base + 0x$address))
    value=$("$objdump" -s --start-address="$address" --stop-address=$((address + 4)) "$game" | awk 'NR > 4 { print $2 }')
    if [ "$value" = 01000000 ]; then
        echo "PASS: $symbol is exported and holds 1"
    else
        echo "FAIL: $symbol holds $value, not a 32-bit 1"
        status=1
    fi
done

imports() { "$objdump" -p "$1" | sed -n 's/^\tDLL Name: //p' | tr '[:upper:]' '[:lower:]'; }
unexpected=$(imports "$game" | grep -Evx \
    'qt5(core|gui|widgets)\.dll|libstdc\+\+-6\.dll|libgcc_s_seh-1\.dll|libwinpthread-1\.dll|(kernel32|user32|gdi32|shell32|advapi32|ole32|msvcrt)\.dll' || true)
if [ -z "$unexpected" ]; then
    echo "PASS: imports only Qt, the MinGW runtime and Windows' own DLLs"
else
    echo "FAIL: imports" "$(echo "$unexpected" | tr '\n' ' ')"
    status=1
fi
loading_opengl=
for program in "$@"; do
    ! imports "$program" | grep -qx 'opengl32\.dll' || loading_opengl="$loading_opengl $(basename "$program")"
done
if [ -z "$loading_opengl" ]; then
    echo "PASS: none of the $# other programs imports OpenGL itself"
else
    echo "FAIL: these import OpenGL themselves:$loading_opengl"
    status=1
fi
# Resource type 14 is an icon group, 16 the version information, 24 the manifest.
wrestool --extract --type=14 --name=IDI_ICON1 "$game" >"$scratch/icon.ico" 2>/dev/null || true
sizes=$(icotool --list "$scratch/icon.ico" 2>/dev/null | sed -n 's/.*--width=\([0-9]*\) --height=\1 .*/\1/p' | sort -n | xargs)
if [ "$sizes" = "16 24 32 48 64 256" ]; then
    echo "PASS: its icon comes in the sizes $sizes"
else
    echo "FAIL: its icon comes in the sizes '$sizes', not 16 24 32 48 64 256"
    status=1
fi

# The version's strings are UTF-16; each value follows its key after NUL padding.
wrestool --extract --raw --type=16 "$game" >"$scratch/version" 2>/dev/null || true
for key in ProductName FileVersion ProductVersion LegalCopyright; do
    value=$(perl -0777 -ne '$_ = $_ =~ s/(.)\0/$1/gsr; print $1 if /\Q'"$key"'\E\0+([^\0]+)\0/' "$scratch/version")
    case $key:$value in
    ProductName:Gridsnake | FileVersion:"$version" | ProductVersion:"$version" | LegalCopyright:*MIT*)
        echo "PASS: its $key is $value" ;;
    *)
        echo "FAIL: its $key is '$value'"
        status=1 ;;
    esac
done

wrestool --extract --raw --type=24 "$game" >"$scratch/manifest" 2>/dev/null || true
for part in 'level="asInvoker"' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' '>true/pm</dpiAware>'; do
    if grep -qF "$part" "$scratch/manifest"; then
        echo "PASS: its manifest has $part"
    else
        echo "FAIL: its manifest lacks $part"
        status=1
    fi
done
exit $status
