#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Gridsnake developers
# SPDX-License-Identifier: MIT
# Checks how the builds' versions follow the commits, in a clone of the project's last commit: each
# commit after a release carries a snapshot version that sorts after the release and the commits
# before it, and before the next release (in Debian's order, which the other builds' follow); a
# work tree with changes has a version of its own; the next release's commit carries its number.
# Usage: versions.sh SOURCE_DIR
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$1" "$work/clone"
cd "$work/clone"
export GIT_AUTHOR_NAME=Tester GIT_AUTHOR_EMAIL=tester@example.invalid
export GIT_COMMITTER_NAME=Tester GIT_COMMITTER_EMAIL=tester@example.invalid
status=0
version() { cmake -P cmake/version.cmake; }
check() {
    if "${@:2}"; then echo "PASS: $1"; else echo "FAIL: $1" >&2; status=1; fi
}
# shellcheck disable=SC2317 # called through check
sorts() { dpkg --compare-versions "$1" lt "$2"; }

release=$(sed -n 's/^    VERSION //p' CMakeLists.txt)
release_commit=$(git log -1 --format=%H -G '^    VERSION ' -- CMakeLists.txt)
git -c advice.detachedHead=false checkout -q "$release_commit"
on_release=$(version)
git checkout -q -
git commit -q --allow-empty -m "One"
one=$(version)
# Two commits on one day sort by their order, not by their hashes.
git commit -q --allow-empty -m "Two"
two=$(version)
check "the release's commit carries the release, $release: $on_release" [ "$on_release" = "$release" ]
check "a commit after it carries a snapshot of the release: $one" \
    grep -Eq "^${release//./\\.}\+git[0-9]{8}\.[0-9]+\.[0-9a-f]{10}$" <<<"$one"
check "the next commit's version sorts after it: $two" sorts "$one" "$two"
check "the same day's two commits sort by their order" [ "${one%.*.*}" = "${two%.*.*}" ]
check "a snapshot sorts after the release" sorts "$release" "$one"
echo "A change" >>README.md
changed=$(version)
check "a work tree with changes carries a version of its own, marked: $changed" \
    grep -Eq '^[^ ]+\.dirty\.[0-9a-f]{10}$' <<<"$changed"
check "and it marks the commit's" [ "${changed%.dirty.*}" = "$two" ]
git checkout -q README.md

# The next release: its commit sets the version and adds its section to the news.
next=${release%.*}.$((${release##*.} + 1))
sed -i "s/^    VERSION .*/    VERSION $next/" CMakeLists.txt
sed -i "0,/^## /s//## $next ($(date -u +%F))\n\nA test release.\n\n&/" NEWS.md
git commit -q -am "Release $next"
check "the next release's commit carries $next" [ "$(version)" = "$next" ]
check "the next release sorts after the snapshots before it" sorts "$two" "$next"
exit $status
