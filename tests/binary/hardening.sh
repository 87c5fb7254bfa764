#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Gridsnake developers
# SPDX-License-Identifier: MIT
# Checks that the built game carries a distribution's usual hardening.
# Usage: hardening.sh EXECUTABLE COMPILE_COMMANDS_JSON
set -eu
binary=$1
compile_commands=$2

fail() {
    echo "$binary: $1" >&2
    exit 1
}

readelf -hW "$binary" | grep -q 'Type:[[:space:]]*DYN' || fail "not position-independent (PIE)"
readelf -dW "$binary" | grep -q 'FLAGS_1.*PIE' || fail "not marked as a PIE"
readelf -lW "$binary" | grep -q 'GNU_RELRO' || fail "no read-only relocations (RELRO)"
readelf -dW "$binary" | grep -Eq 'BIND_NOW|FLAGS.* NOW' || fail "symbols are bound lazily, so RELRO is partial"
readelf --dyn-syms -W "$binary" | grep -q '__stack_chk_fail' || fail "no stack protector"
# A call is fortified only where the compiler knows the buffer's size, and the game makes no such
# call, so the binary has no checked imports to show; the compile commands show the setting.
commands=$(grep '"command": .* -c [^"]*/src/[^"]*\.cpp"' "$compile_commands") || fail "no game sources in $compile_commands"
if echo "$commands" | grep -v -- '-D_FORTIFY_SOURCE=2' >/dev/null; then
    fail "a game source is built without _FORTIFY_SOURCE=2"
fi
echo "$binary: PIE, full RELRO, stack protector, _FORTIFY_SOURCE=2"
