# SPDX-FileCopyrightText: 2026 The Gridsnake developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Shared by the scripts beside it: installs what is missing and builds the game into build/.
# Sourced, not run.
set -Eeuo pipefail
# No step fails in silence: whatever fails says so before the script exits.
trap 'echo "${BASH_SOURCE[0]##*/}: line $LINENO: $BASH_COMMAND: failed with status $?" >&2' ERR

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# What the scripts make once and keep between runs: Qt for Windows, Wine's prefix, Debian roots.
# shellcheck disable=SC2034 # read by the scripts that source this file
cache=${SNAKE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/gridsnake}
# The Debian releases the game is built and tested on, and the one this machine runs.
# shellcheck disable=SC2034 # read by the scripts that source this file
supported_releases=(bookworm trixie)
# shellcheck disable=SC2034 # read by the scripts that source this file
declare -A release_numbers=([bookworm]=12 [trixie]=13)
# shellcheck disable=SC2034 # read by the scripts that source this file
machine_release=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")

# Mesa draws in software wherever no other OpenGL driver is installed. Beyond the source package's
# Build-Depends (ensure_build_depends), the tests need binutils for the symbols test and
# hardening-check (devscripts), and dpkg-parsechangelog (dpkg-dev) to check the changelog's
# version.
run_packages=(libgl1-mesa-dri)
test_packages=(binutils devscripts dpkg-dev)
lint_packages=(clang-format clang-tidy shellcheck)
qt6_packages=(qt6-base-dev libqt6opengl6-dev qt6-wayland)
# The source package is made from Git with dpkg-source (and its version by CMake), built by sbuild in a user namespace
# (uidmap), whose network namespace Debian 13's sbuild sets up with ip (iproute2, which it only
# recommends), and checked with Debian's tools: lintian (in the build root), blhc on the build's
# log, autopkgtest and piuparts.
source_package_packages=(cmake dpkg-dev git sbuild uidmap iproute2 autopkgtest piuparts blhc)
# A cross-built package gets autopkgtest, whose every step runs under emulation, where ARCH is 64-bit
# (arm64, not armhf): see docs/arm.md.
cross_autopkgtest() { [[ $(dpkg-architecture -a "$1" -q DEB_HOST_ARCH_BITS 2>/dev/null) == 64 ]]; }
# Debian roots (scripts/debian-root) are made by mmdebstrap, which checks with arch-test that the
# machine runs a foreign architecture's programs.
root_packages=(mmdebstrap arch-test)
# Qt for Windows is built from Debian's Qt source package (dpkg-dev unpacks it) with MinGW-w64, and
# its qmake with the machine's own g++; Mesa's software OpenGL from Debian's Mesa source package
# with meson, whose generators need mako, PyYAML (Debian 13's Mesa), bison and flex; the program's
# icon is rendered from its SVG (librsvg2-bin) and packed (icoutils), and the installer made with
# NSIS. The Windows build's tests run under Wine, with the Windows font the game's labels take
# (Wine's Tahoma); they read the program's resources with icoutils and the window's icon with the
# X utilities.
windows_packages=(qtbase5-dev libgl1-mesa-dri dpkg-dev g++ g++-mingw-w64-x86-64-posix make meson ninja-build
    python3-mako python3-yaml bison flex perl librsvg2-bin icoutils nsis wine wine64 fonts-wine unzip x11-utils)
# The reproducibility check takes the time of the last commit from Git and says with diffoscope
# what differs between two builds.
reproducible_packages=(git diffoscope-minimal)
# The web build is Debian 13's: Qt for WebAssembly is built from Debian's qt6-base source package
# (dpkg-dev unpacks it) with emscripten, CMake and Ninja, beside the machine's own Qt 6 tools (moc,
# rcc); the game's page is zipped and tested in Chromium, driven from Node.js by puppeteer-core,
# which npm installs.
# shellcheck disable=SC2034 # read by the scripts that source this file
web_packages=(emscripten qt6-base-dev qt6-base-dev-tools cmake ninja-build dpkg-dev python3 zip chromium nodejs npm)
# The benchmarks plot their figures with gnuplot.
bench_packages=(gnuplot-nox)
# The screenshot finds the game's window with xdotool and saves it with ImageMagick.
# shellcheck disable=SC2034 # read by the scripts that source this file
screenshot_packages=(imagemagick xdotool)

# The Windows build is tested under Wine, which runs 64-bit Windows programs on x86-64 only.
windows_tested_here() { [[ $(uname -m) == x86_64 ]]; }

# Everything the checks need on this machine; with the argument "windows", the Windows build's too.
ensure_test_packages() {
    local packages=("${run_packages[@]}" "${test_packages[@]}" "${lint_packages[@]}" "${qt6_packages[@]}"
        "${source_package_packages[@]}" "${root_packages[@]}" "${bench_packages[@]}")
    [[ ${1:-} != windows ]] || packages+=("${windows_packages[@]}" "${reproducible_packages[@]}")
    ensure_build_depends tests
    ensure_packages "${packages[@]}"
}

# apt-get as root, without questions, waiting for the package system's lock where another program
# (a software centre, unattended-upgrades) holds it.
apt_get() {
    local sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=600 "$@"
}

# Runs apt_get COMMAND... after the project's other runs have installed what they install, then
# updates the package lists, whose lock apt-get does not wait for.
install_with_apt() {
    local lock output waited=false
    exec {lock}>/run/lock/gridsnake-apt.lock
    if ! flock -n "$lock"; then
        echo "Waiting for another of the project's runs to finish installing packages" >&2
        flock "$lock"
    fi
    until output=$(apt_get update 2>&1); do
        grep -q 'Could not get lock' <<<"$output" || { echo "$output" >&2; return 1; }
        $waited || echo "Waiting for another program to finish updating the package lists" >&2
        waited=true
        sleep 5
    done
    apt_get "$@"
    exec {lock}>&-
}

# Prints the source package's control file CONTROL as the Debian RELEASE builds it. Debian 12,
# where the package is a backport, has no Qt 6 SVG plugins, and needs none: its KWin 5 draws the
# game's icon with Qt 5's, which it depends on itself.
release_control() {
    if [[ -n ${release_numbers[$1]:-} ]] && ((release_numbers[$1] < 13)); then
        sed '/^ *qt6-svg-plugins:native /d' "$2"
    else
        cat "$2"
    fi
}

# Prints the commit of the latest release before the work tree's build (the release it follows, or
# for a release's own build the one before), or nothing where there is none.
earlier_release() {
    local commit
    cd "$root"
    commit=$(git log -1 --format=%H -G '^    VERSION ' HEAD -- CMakeLists.txt)
    [[ -n $commit ]] || return 0
    [[ $(cmake -DCOMMIT="$commit" -P cmake/version.cmake) == "$(cmake -P cmake/version.cmake)" ]] \
        || { echo "$commit"; return; }
    git log -1 --format=%H -G '^    VERSION ' "$commit^" -- CMakeLists.txt 2>/dev/null || true
}

# Installs what the source package's Build-Depends (packaging/debian/debian/control, as this
# machine's release builds it) name for this machine, where any is missing: to build the game, as
# `ensure_build_depends game` (the build profile nocheck), or to build and test it, as
# `ensure_build_depends tests`.
ensure_build_depends() {
    local profile=() folder
    [[ $1 == tests ]] || profile=(-P nocheck)
    folder=$(mktemp -d)
    mkdir "$folder/debian"
    release_control "$machine_release" "$root/packaging/debian/debian/control" >"$folder/debian/control"
    if command -v dpkg-checkbuilddeps >/dev/null 2>&1 \
        && dpkg-checkbuilddeps "${profile[@]}" "$folder/debian/control" 2>/dev/null; then
        rm -rf "$folder"
        return
    fi
    if ! command -v apt-get >/dev/null 2>&1; then
        rm -rf "$folder"
        echo "Please install what packaging/debian/debian/control's Build-Depends name and run this again." >&2
        echo "The game needs CMake, a C++17 compiler, Qt 5.15 (Core, Gui, Widgets, Test) and OpenGL." >&2
        exit 1
    fi
    echo "Installing what the source package's Build-Depends name to build the $1" >&2
    install_with_apt build-dep -y --no-install-recommends "${profile[@]}" "$folder"
    rm -rf "$folder"
}

# Installs the named packages where they are missing.
ensure_packages() {
    local missing=() package provided
    command -v dpkg-query >/dev/null 2>&1 || return 0
    # Some names are virtual on one release and real on another (libqt6opengl6-dev): an installed
    # package that provides one stands for it.
    provided=$(dpkg-query -W -f='${db:Status-Status} ${Package},${Provides}\n' | sed -n 's/^installed //p' \
        | tr ',' '\n' | sed 's/^ *//; s/ .*//')
    for package in "$@"; do
        grep -qxF "$package" <<<"$provided" || missing+=("$package")
    done
    [[ ${#missing[@]} -eq 0 ]] && return 0
    mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')
    echo "Installing ${missing[*]}" >&2
    install_with_apt install -y --no-install-recommends "${missing[@]}"
}

# Prints the URI of this machine's apt source for SUITE (bookworm, trixie-security, ...).
apt_source_uri() {
    # shellcheck disable=SC2016 # apt's own placeholder
    apt-get indextargets --format '$(SITE)' 'Identifier: Packages' "Release: $1" | sed -n 1p
}

# Prints the version of PACKAGE that apt would install from this machine's sources.
candidate_version() {
    apt-cache policy "$1" | sed -n 's/^ *Candidate: //p'
}

# Unpacks Debian's source package PACKAGE=VERSION into the folder WORK and prints where. The source
# comes through source lists of our own, the machine's own made into source lists, so that its apt
# sources and package lists stay as they are.
debian_source() {
    local work=$1 package=${2%%=*} list
    # apt fetches as its own user, which needs to reach the folder.
    chmod 755 "$work"
    mkdir -p "$work/apt/lists/partial" "$work/apt/sources.list.d"
    for list in /etc/apt/sources.list.d/*.sources; do
        [[ -f $list ]] && sed 's/^Types:.*/Types: deb-src/' "$list" >"$work/apt/sources.list.d/${list##*/}"
    done
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null >"$work/apt/sources.list" || true
    local apt_options=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=$work/apt/sources.list.d"
        -o "Dir::State::Lists=$work/apt/lists" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=)
    apt-get "${apt_options[@]}" -q update >&2
    (cd "$work" && apt-get "${apt_options[@]}" -q source "$2" >&2)
    find "$work" -maxdepth 1 -type d -name "$package-*" | head -n 1
}

# Prints the Git tree of the clone's files as they are, committed or not, but those Git ignores: the
# last commit's own tree where they are the same.
work_tree() {
    local index tree
    index=$(mktemp -d)
    GIT_INDEX_FILE=$index/index git -C "$root" add --all
    tree=$(GIT_INDEX_FILE=$index/index git -C "$root" write-tree)
    rm -rf "$index"
    [[ $tree != "$(git -C "$root" rev-parse 'HEAD^{tree}')" ]] || tree=HEAD
    echo "$tree"
}

# Copies the clone's files as they are (work_tree) into FOLDER, in place of what it held but its
# build folders.
copy_sources() {
    mkdir -p "$1"
    find "$1" -mindepth 1 -maxdepth 1 ! -name build ! -name 'build-*' -exec rm -rf {} +
    git -C "$root" archive "$(work_tree)" | tar -C "$1" -xf -
    # The copy is no Git checkout: it knows its version as a tarball does.
    (cd "$root" && cmake -P cmake/version.cmake) >"$1/.tarball-version"
}

export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

# Changes to the machine that runs make only while they need them (root's subordinate ids, qemu's
# registration with the kernel), and that runs side by side share, from any clone. A run calls
# begin_machine_changes NAME, makes what changes are missing, noting after each the command that
# takes it back (undo_later COMMAND), calls machine_changes_made, and calls end_machine_changes
# when it ends. Each run holds a shared lock on NAME meanwhile; the last run to end, the only one
# that can then have the lock to itself, takes every noted change back, the latest first.
machine_changes=/run/lock/gridsnake
begin_machine_changes() {
    changes_undo=$machine_changes-$1.undo
    mkdir -p "${machine_changes%/*}"
    exec {changes_shared}>"$machine_changes-$1.lock" {changes_edit}>"$machine_changes-$1.edit-lock"
    flock -s "$changes_shared"
    flock "$changes_edit"
}
undo_later() {
    echo "$*" >>"$changes_undo"
}
machine_changes_made() {
    flock -u "$changes_edit"
}
end_machine_changes() {
    flock "$changes_edit"
    if flock -n "$changes_shared" && [[ -f $changes_undo ]]; then
        tac "$changes_undo" | bash
        rm "$changes_undo"
    fi
    flock -u "$changes_edit"
}

# Takes the lock open on file descriptor FD for WHAT, saying so while another run holds it.
take_lock() {
    flock -n "$1" && return
    echo "Waiting for another run to finish $2" >&2
    flock "$1"
}

# Builds (once) and names Qt and Mesa for Windows, for the Windows build.
export_windows_libraries() {
    SNAKE_WINDOWS_QT=$(bash "$root/packaging/windows/build-qt") || return
    SNAKE_WINDOWS_MESA=$(bash "$root/packaging/windows/build-mesa") || return
    export SNAKE_WINDOWS_QT SNAKE_WINDOWS_MESA
}

# Builds (once) and names Qt for WebAssembly, for the web build, on Debian 13.
export_web_qt() {
    SNAKE_WEB_QT=$(bash "$root/packaging/web/build-qt") || return
    export SNAKE_WEB_QT
}

# Configures build/ once, then builds only what is stale.
build() {
    cd "$root"
    [[ -f build/CMakeCache.txt ]] || cmake --preset default
    cmake --build --preset default --target "$@"
}

# Runs a command on a fresh virtual X server: same screen, scale and focus rules everywhere. The
# server never resets: a reset, when its last client leaves, drops a client that is still
# connecting, as a slow (emulated) game is while a check polls the server.
on_virtual_display() {
    unset WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1
    export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
    xvfb-run -a -s '-screen 0 1024x768x24 -noreset' "$@"
}

# Runs the checks of checks/CMakeLists.txt that the CTest options select (all by default), side by
# side as the processors allow, and ends with CTest's summary line.
# Usage: run_checks [CTEST_OPTION...]
run_checks() {
    local others=() release jobs
    for release in "${supported_releases[@]}"; do
        [[ $release == "$machine_release" ]] || others+=("$release")
    done
    cmake -S "$root/checks" -B "$root/build-checks" -DSNAKE_RELEASE="$machine_release" \
        -DSNAKE_OTHER_RELEASES="$(IFS=';'; echo "${others[*]}")" \
        -DSNAKE_WINDOWS="$(windows_tested_here && echo ON || echo OFF)" >/dev/null
    # A build counts for two of CTest's processors and keeps all of the machine's busy; half as many
    # as the machine's, and at least four, let the checks that mostly wait run beside the builds.
    jobs=$(($(nproc) / 2))
    ((jobs >= 4)) || jobs=4
    (cd "$root/build-checks" && ctest --output-on-failure --no-tests=error -j "$jobs" "$@")
}
