#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Gridsnake developers
# SPDX-License-Identifier: MIT
# Runs a test program on a virtual X server of its own, with Mesa's software OpenGL, whatever display
# the shell has; the server ends with the program.
# Usage: on-x-server.sh PROGRAM [ARGUMENT...]
set -eu
# Only the program gets a sanitized test run's preloaded sanitizer, which would report the leaks of
# every helper started here.
preload=${LD_PRELOAD:-}
unset LD_PRELOAD
displays=$(mktemp)
trap 'rm -f "$displays"' EXIT
# The server picks a free display and writes its number.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$displays" >/dev/null 2>&1 &
server=$!
for _ in $(seq 300); do
    if [ -s "$displays" ] || ! kill -0 "$server" 2>/dev/null; then break; fi
    sleep 0.1
done
if [ ! -s "$displays" ]; then
    echo "on-x-server.sh: Xvfb did not start" >&2
    kill "$server" 2>/dev/null || true
    exit 1
fi
DISPLAY=:$(cat "$displays")
rm -f "$displays"
# The program takes this shell's process, which the watcher waits for.
# shellcheck disable=SC2016 # expanded by the shell that runs it
sh -c 'while kill -0 "$0" 2>/dev/null; do sleep 0.5; done; kill "$1"' $$ "$server" >/dev/null 2>&1 &
unset WAYLAND_DISPLAY
export DISPLAY QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1
[ -z "$preload" ] || export LD_PRELOAD="$preload"
exec "$@"
