#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Gridsnake developers
# SPDX-License-Identifier: MIT
# Starts the game on an X server of its own and checks that its window hands the X server the
# game's icon (_NET_WM_ICON), which task bars and window lists show, in more than one size. Wine
# hands over a stand-in icon of its own for a program that has none. The first Wine program to run
# also makes Wine's prefix, which takes a while on a loaded machine. The server never resets: a reset,
# when the polling client leaves, would drop the game while it is still connecting.
# Usage: window_icon.sh COMMAND...
set -eu
# shellcheck disable=SC2016 # expanded by the shell that runs it
exec xvfb-run -a -s '-screen 0 1024x768x24 -noreset' sh -c '
    "$@" >/dev/null 2>&1 &
    game=$!
    trap "kill $game 2>/dev/null || true" EXIT
    for _ in $(seq 3000); do
        window=$(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"C++ OpenGL\": .*/\1/p" | head -n 1)
        if [ -n "$window" ]; then
            sizes=$(xprop -id "$window" _NET_WM_ICON | sed -n "s/.*Icon (\([0-9]*\) x \1).*/\1/p" | sort -un | xargs)
            # Opaque pure blue, ARGB 0xff0000ff: the food square, which a stand-in icon lacks.
            food=$(xprop -id "$window" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | tr -s ", " "\n\n" | grep -cx 4278190335 || true)
            if [ "$(echo "$sizes" | wc -w)" -ge 2 ] && [ "$food" -gt 0 ]; then
                echo "PASS: the window carries the game'"'"'s icon, in the sizes $sizes"
                exit 0
            fi
        fi
        kill -0 "$game" 2>/dev/null || { echo "FAIL: the game exited"; exit 1; }
        sleep 0.1
    done
    echo "FAIL: after 5 minutes the game has no window with its icon (sizes: ${sizes:-none}, food pixels: ${food:-none})"
    exit 1
' window_icon "$@"
