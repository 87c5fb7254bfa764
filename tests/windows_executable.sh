#!/bin/sh
# Checks the Windows executable as Windows and its graphics drivers see it: a GUI program without a
# console, exporting both driver hints holding 1, that loads only Qt, the MinGW runtime, OpenGL and
# Windows' own DLLs.
# Usage: windows_executable.sh GAME.EXE OBJDUMP
set -eu
game=$1
objdump=$2
headers=$(mktemp)
trap 'rm -f "$headers"' EXIT
"$objdump" -p "$game" >"$headers"
status=0

if grep -Eq '^Subsystem[[:space:]]+00000002' "$headers"; then
    echo "PASS: a Windows GUI program"
else
    echo "FAIL: not a Windows GUI program: $(grep '^Subsystem' "$headers")"
    status=1
fi

exports=$(perl "$(dirname "$0")/pe_exports.pl" "$game")
for symbol in NvOptimusEnablement AmdPowerXpressRequestHighPerformance; do
    value=$(echo "$exports" | awk -v name="$symbol" '$1 == name { print $2 }')
    if [ -z "$value" ]; then
        echo "FAIL: $symbol is not exported"
        status=1
    elif [ "$value" = 1 ]; then
        echo "PASS: $symbol is exported and holds 1"
    else
        echo "FAIL: $symbol holds $value, not 1"
        status=1
    fi
done

unexpected=$(sed -n 's/^\tDLL Name: //p' "$headers" | tr 'A-Z' 'a-z' | grep -Evx \
    'qt5(core|gui|widgets)\.dll|libstdc\+\+-6\.dll|libgcc_s_seh-1\.dll|libwinpthread-1\.dll|opengl32\.dll|(kernel32|user32|gdi32|shell32|advapi32|ole32|msvcrt)\.dll' || true)
if [ -z "$unexpected" ]; then
    echo "PASS: imports only Qt, the MinGW runtime, OpenGL and Windows' own DLLs"
else
    echo "FAIL: imports" $unexpected
    status=1
fi
exit $status
