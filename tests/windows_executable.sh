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

base=$(awk '$1 == "ImageBase" { print $2 }' "$headers")
for symbol in NvOptimusEnablement AmdPowerXpressRequestHighPerformance; do
    # The name table gives the export's index in the address table, which gives its address.
    index=$(awk -v name="$symbol" 'NF == 3 && $NF == name { print $2 + 0 }' "$headers")
    rva=$(awk -v wanted="$index" '/Export RVA$/ && $2 + 0 == wanted { print $(NF - 2) }' "$headers")
    if [ -z "$index" ] || [ -z "$rva" ]; then
        echo "FAIL: $symbol is not exported"
        status=1
        continue
    fi
    address=$((0x$base + 0x$rva))
    value=$("$objdump" -s --start-address=$address --stop-address=$((address + 4)) "$game" | awk '/^ [0-9a-f]+ / { print $2; exit }')
    if [ "$value" = 01000000 ]; then
        echo "PASS: $symbol is exported and holds 1"
    else
        echo "FAIL: $symbol holds $value, not a 32-bit 1"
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
