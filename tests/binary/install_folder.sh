#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Gridsnake developers
# SPDX-License-Identifier: MIT
# Checks that SNAKE_INSTALL_GAMESDIR names a folder under the install prefix, not under the folder
# CMake is run from: a build of the game alone, configured from a scratch folder and installed into
# a prefix of its own.
# Usage: install_folder.sh SOURCE_DIR GENERATOR CXX_COMPILER
set -eu
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cmake -S "$source_dir" -B build -G "$2" -DCMAKE_CXX_COMPILER="$3" \
    -DBUILD_TESTING=OFF -DSNAKE_INSTALL_GAMESDIR=bin >/dev/null
cmake --build build >/dev/null
cmake --install build --prefix "$work/prefix" >/dev/null
if [ ! -x prefix/bin/gridsnake ] || [ -e bin ]; then
    echo "not installed into <prefix>/bin; installed files:" >&2
    find "$work" -name gridsnake -type f >&2
    exit 1
fi
echo "installed into <prefix>/bin with SNAKE_INSTALL_GAMESDIR=bin"
