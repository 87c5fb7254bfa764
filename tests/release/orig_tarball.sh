#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Gridsnake developers
# SPDX-License-Identifier: MIT
# Checks the orig tarball of the Debian source package, in a clone of the project's last commit:
# made twice, a few seconds apart, from the clean clone and from the clone with a file changed,
# each pair is the same byte for byte; the changed files' tarball carries a version of its own; no
# tarball holds the Debian packaging; and the sources unpacked from one, which have no Git of their
# own, know their version.
# Usage: orig_tarball.sh SOURCE_DIR
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$1" "$work/clone"
status=0
check() {
    if "${@:2}"; then echo "PASS: $1"; else echo "FAIL: $1" >&2; status=1; fi
}
tarball() { bash "$work/clone/packaging/debian/orig-tarball" "$work/$1"; }
# shellcheck disable=SC2317 # called through check
not() { ! "$@"; }
# The version a tarball carries, from its name.
version_of() { local name=${1##*/gridsnake_}; echo "${name%.orig.tar.gz}"; }

clean=$(tarball clean-1)
sleep 2
check "two tarballs of the clean clone are the same: ${clean##*/}" cmp "$clean" "$(tarball clean-2)"
version=$(version_of "$clean")
listing=$(tar -tzf "$clean")
check "it holds the sources" grep -qx "gridsnake-$version/packaging/debian/source-package" <<<"$listing"
check "it holds no Debian packaging" not grep -q /packaging/debian/debian/ <<<"$listing"
# Unpacked inside the clone, whose Git is not the sources' own.
tar -C "$work/clone" -xzf "$clean"
check "the unpacked sources know their version" \
    [ "$(cmake -P "$work/clone/gridsnake-$version/cmake/version.cmake")" = "$version" ]
rm -r "$work/clone/gridsnake-$version"

echo "A change" >>"$work/clone/README.md"
changed=$(tarball changed-1)
sleep 2
check "two tarballs of the changed clone are the same: ${changed##*/}" cmp "$changed" "$(tarball changed-2)"
changed_version=$(version_of "$changed")
check "the changed clone's version is its own, marked" grep -q '\.dirty\.[0-9a-f]*$' <<<"$changed_version"
check "its README is the changed one" \
    grep -qx "A change" <(tar -xzOf "$changed" "gridsnake-$changed_version/README.md" | tail -n 1)
exit $status
