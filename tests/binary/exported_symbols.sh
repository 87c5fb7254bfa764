#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Gridsnake developers
# SPDX-License-Identifier: MIT
# Hybrid-graphics drivers look both symbols up by name in the executable, and want them to hold 1.
set -eu
game=$1
status=0
for symbol in NvOptimusEnablement AmdPowerXpressRequestHighPerformance; do
    entry=$(nm -D -S --defined-only "$game" | awk -v name="$symbol" '$4 == name { print $1, $2, $3 }')
    if [ -z "$entry" ]; then
        echo "FAIL: $symbol is not in the dynamic symbol table"
        status=1
        continue
    fi
    # shellcheck disable=SC2086 # split into nm's three fields
    set -- $entry
    value=$(objdump -s -j .data --start-address="0x$1" --stop-address=$((0x$1 + 4)) "$game" | awk 'NR > 4 { print $2 }')
    if [ $((0x$2)) -ne 4 ] || [ "$3" != D ] || { [ "$value" != 01000000 ] && [ "$value" != 00000001 ]; }; then
        echo "FAIL: $symbol is $3 data of size 0x$2 holding $value, not a 32-bit 1"
        status=1
    else
        echo "PASS: $symbol holds 1"
    fi
done
exit $status
