# SPDX-FileCopyrightText: 2026 The Gridsnake developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Shared by the scripts beside it: installs what is missing and builds the game into build/.
# Sourced, not run.
set -Eeuo pipefail
# No step fails in silence: whatever fails says so before the script exits.
trap 'status=$?; echo "${BASH_SOURCE[0]##*/}: line $LINENO: $BASH_COMMAND: failed with status $status" >&2' ERR

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# What the scripts make once and keep between runs: Qt for Windows, Wine's prefix, Debian roots.
cache=${SNAKE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/gridsnake}
# The Debian releases the game is built and tested on, and the one this machine runs.
# shellcheck disable=SC2034 # read by the scripts that source this file
supported_releases=(bookworm trixie)
# shellcheck disable=SC2034 # read by the scripts that source this file
declare -A release_numbers=([bookworm]=12 [trixie]=13)
# shellcheck disable=SC2034 # read by the scripts that source this file
machine_release=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")

# The packages the source package's Build-Depends (packaging/debian/control) name, with their
# reasons there: with "false", those that build the game; with "true", those only its tests need.
# Alternatives come as one word, A|B, which ensure_packages takes.
build_depends() {
    local tests=$1 for_tests group alternative alternatives names
    {
        sed -n '/^Build-Depends:/,/^[^ #]/{s/^Build-Depends://;/^[^ #]/d;/^#/d;p}' "$root/packaging/debian/control" \
            | tr '\n' ' ' | tr ',' '\n'
        echo
    } | while read -r group; do
        [[ -n $group && $group != debhelper-compat* ]] || continue
        for_tests=false
        [[ $group != *'<!nocheck>'* ]] || for_tests=true
        [[ $for_tests == "$tests" ]] || continue
        IFS='|' read -ra alternatives <<<"$group"
        names=()
        for alternative in "${alternatives[@]}"; do
            read -r alternative _ <<<"$alternative"
            names+=("${alternative%:native}")
        done
        (IFS='|'; echo "${names[*]}")
    done
}

# Debian package names: the Build-Depends and the compiler to build, and for the tests also the
# hardening check's readelf.
mapfile -t build_packages < <(build_depends false)
build_packages+=(g++ make)
# Mesa draws in software wherever no other OpenGL driver is installed.
run_packages=(libgl1-mesa-dri)
mapfile -t test_packages < <(build_depends true)
test_packages+=(binutils)
lint_packages=(clang-format clang-tidy shellcheck)
qt6_packages=(qt6-base-dev libqt6opengl6-dev qt6-wayland)
# The source package is made from Git with dpkg-source, built by sbuild in a user namespace
# (uidmap), whose network namespace Debian 13's sbuild sets up with ip (iproute2, which it only
# recommends), and checked with Debian's tools: lintian (in the build root), blhc on the build's
# log, autopkgtest and piuparts.
source_package_packages=(dpkg-dev git sbuild uidmap iproute2 autopkgtest piuparts blhc)
# What packaging/debian/source-package checks, for the verdict line, of a package of the machine's
# architecture and of one cross-built for ARCH (cross_package_checks ARCH). A cross-built package
# gets autopkgtest, whose every step runs under emulation, where ARCH is 64-bit (arm64, not armhf):
# see docs/arm.md.
# shellcheck disable=SC2034 # read by the scripts that source this file
debian_package_checks="sbuild and its tests, lintian, blhc, reproducibility, autopkgtest, piuparts"
cross_autopkgtest() { [[ $(dpkg-architecture -a "$1" -q DEB_HOST_ARCH_BITS 2>/dev/null) == 64 ]]; }
cross_package_checks() {
    printf 'sbuild and its tests, lintian, blhc'
    ! cross_autopkgtest "$1" || printf ', autopkgtest'
    echo
}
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
# The benchmarks plot their figures with gnuplot.
bench_packages=(gnuplot-nox)
# The screenshot finds the game's window with xdotool and saves it with ImageMagick.
# shellcheck disable=SC2034 # read by the scripts that source this file
screenshot_packages=(imagemagick xdotool)

# The Windows build is tested under Wine, which runs 64-bit Windows programs on x86-64 only.
windows_tested_here() { [[ $(uname -m) == x86_64 ]]; }

# Everything scripts/test needs on this machine for the Linux builds and the benchmarks; with the
# argument "windows", for the Windows build too.
ensure_test_packages() {
    local packages=("${build_packages[@]}" "${run_packages[@]}" "${test_packages[@]}" "${lint_packages[@]}"
        "${qt6_packages[@]}" "${source_package_packages[@]}" "${root_packages[@]}" "${bench_packages[@]}")
    [[ ${1:-} != windows ]] || packages+=("${windows_packages[@]}" "${reproducible_packages[@]}")
    ensure_packages "${packages[@]}"
}

# Installs the named packages where they are missing. A name may be alternatives, A|B: one of them
# installed will do, or else the first that the archive has.
ensure_packages() {
    local missing=() package alternative alternatives provided found i
    if command -v dpkg-query >/dev/null 2>&1; then
        # Some names are virtual on one release and real on another (libqt6opengl6-dev): an
        # installed package that provides one stands for it.
        provided=$(dpkg-query -W -f='${db:Status-Status} ${Package},${Provides}\n' | sed -n 's/^installed //p' \
            | tr ',' '\n' | sed 's/^ *//; s/ .*//')
        for package in "$@"; do
            IFS='|' read -ra alternatives <<<"$package"
            found=false
            for alternative in "${alternatives[@]}"; do
                ! grep -qxF "$alternative" <<<"$provided" || found=true
            done
            $found || missing+=("$package")
        done
    else
        # Not Debian: only the tools can be looked for; CMake names missing libraries itself.
        command -v cmake >/dev/null 2>&1 || missing+=(cmake)
        command -v c++ >/dev/null 2>&1 || missing+=(g++)
        for package in "$@"; do
            [[ $package != xvfb ]] || command -v xvfb-run >/dev/null 2>&1 || missing+=(xvfb)
        done
    fi
    [[ ${#missing[@]} -eq 0 ]] && return 0
    mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')

    if ! command -v apt-get >/dev/null 2>&1; then
        echo "Please install these (Debian's names for them) and run this again: ${missing[*]}" >&2
        echo "The game needs CMake, a C++17 compiler, Qt 5.15 (Core, Gui, Widgets, Test) and OpenGL." >&2
        exit 1
    fi
    local sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    echo "Installing ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    for i in "${!missing[@]}"; do
        IFS='|' read -ra alternatives <<<"${missing[i]}"
        missing[i]=${alternatives[0]}
        for alternative in "${alternatives[@]}"; do
            apt-cache show "$alternative" >/dev/null 2>&1 || continue
            missing[i]=$alternative
            break
        done
    done
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Prints the URI of this machine's apt source for SUITE (bookworm, trixie-security, ...), whether
# its sources are in the one-line format of sources.list or in deb822 .sources files.
apt_source_uri() {
    local suite=$1
    {
        { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } \
            | awk -v suite="$suite" '$1 == "deb" { sub(/ \[[^]]*\]/, ""); if ($3 == suite) print $2 }'
        { cat /etc/apt/sources.list.d/*.sources 2>/dev/null || true; } | awk -v suite="$suite" '
            function stanza() {
                if (deb && uri != "" && (" " suites " ") ~ (" " suite " ")) print uri
                deb = 0; uri = ""; suites = ""
            }
            /^[[:space:]]*$/ { stanza(); next }
            tolower($1) == "types:" { deb = (" " $0 " ") ~ / deb / }
            tolower($1) == "uris:" { uri = $2 }
            tolower($1) == "suites:" { $1 = ""; suites = $0 }
            END { stanza() }'
    } | sed -n 1p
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

# Copies the clone's files as they are, committed or not, into FOLDER, in place of what it held
# but its build folders; the clone's own builds stay out.
copy_sources() {
    mkdir -p "$1"
    find "$1" -mindepth 1 -maxdepth 1 ! -name build ! -name 'build-*' -exec rm -rf {} +
    tar -C "$root" --exclude=./.git --exclude=./build --exclude='./build-*' -cf - . | tar -C "$1" -xf -
}

export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

# Runs COMMAND in the background, as `in_background LOG COMMAND...`, in a session of its own, on the
# processor time the rest leaves idle and an equal share of the rest (the kernel's scheduler shares
# the processors between sessions), with its output going to LOG and the seconds it took to
# LOG.took; sets background_pid. Stopped, with all it started, when the caller exits (a caller
# with an EXIT trap of its own calls stop_background_sessions there).
background_sessions=()
in_background() {
    local log=$1
    shift
    # shellcheck disable=SC2016 # expanded by the shell that runs it
    setsid bash -c 'started=$SECONDS status=0; "$@" || status=$?; echo $((SECONDS - started)) >"$0"; exit $status' \
        "$log.took" "$@" >"$log" 2>&1 &
    background_pid=$!
    background_sessions+=("$background_pid")
    [[ -n $(trap -p EXIT) ]] || trap stop_background_sessions EXIT
}
stop_background_sessions() {
    local session
    for session in "${background_sessions[@]}"; do kill -- "-$session" 2>/dev/null || true; done
}

# Waits for the background process PID of in_background, then shows its LOG; returns the process's
# status. Its check takes the time the process took, not the time it waited for it.
show_when_done() {
    local status=0
    wait "$1" || status=$?
    cat "$2" >&2
    check_took=$(cat "$2.took" 2>/dev/null || true)
    rm -f "$2.took"
    return $status
}

# Starts packaging/windows/build-qt and packaging/windows/build-mesa in the background, where the
# Windows build is tested: on a fresh machine Qt for Windows takes the longest to build, and this
# way both build while the other builds are tested. A later run of either script waits for it (and
# builds itself, showing why, if this one failed). Their output goes to windows_libraries_log.
windows_libraries_log=$cache/windows-libraries.log
build_windows_libraries_in_background() {
    windows_tested_here || return 0
    mkdir -p "$cache"
    # shellcheck disable=SC2016 # expanded by the shell that runs it
    in_background "$windows_libraries_log" \
        bash -c 'bash "$1/packaging/windows/build-mesa" & bash "$1/packaging/windows/build-qt"; wait' windows "$root"
}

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

# Takes the lock open on file descriptor FD for WHAT; while another run holds it, says so, and every
# minute how far the background builds have got.
take_lock() {
    local fd=$1 what=$2
    flock -n "$fd" && return
    echo "Waiting for another run to finish $what (the background builds' log: $windows_libraries_log)" >&2
    until flock -w 60 "$fd"; do
        echo "Still waiting for $what; the log's last line: $(tail -n 1 "$windows_libraries_log" 2>/dev/null | cut -c1-120)" >&2
    done
}

# Builds (once) and names Qt and Mesa for Windows, for the Windows build.
export_windows_libraries() {
    SNAKE_WINDOWS_QT=$(bash "$root/packaging/windows/build-qt") || return
    SNAKE_WINDOWS_MESA=$(bash "$root/packaging/windows/build-mesa") || return
    export SNAKE_WINDOWS_QT SNAKE_WINDOWS_MESA
}

# Builds Qt and Mesa for Windows where they are not built yet, then builds the game for Windows and
# tests it under Wine.
windows_workflow() {
    export_windows_libraries && on_virtual_display cmake --workflow --preset windows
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

# Runs one suite or check, named NAME, as `check NAME COMMAND...`, and notes whether it passed and
# how long it took; the next one runs either way. The outermost script that notes any ends with
# `verdict`, one line for all of them, scripts/test's own included where .ci/run runs it.
check() {
    local name=$1 status=0 started=$SECONDS result took
    shift
    if [[ -z ${SNAKE_CHECKS:-} ]]; then
        SNAKE_CHECKS=$(mktemp)
        export SNAKE_CHECKS
        checks_owner=$$
    fi
    echo "== $name" >&2
    check_took=
    "$@" || status=$?
    result=passed
    [[ $status -eq 0 ]] || result="FAILED (status $status)"
    took=${check_took:-$((SECONDS - started))}
    took="$((took / 60))m$((took % 60))s"
    echo "== $name: $result, in $took" >&2
    printf '%s\t%s\t%s\n' "$name" "$result" "$took" >>"$SNAKE_CHECKS"
}

# Prints the verdict line, and returns status 1 where anything failed. Only the script that began
# the list prints it; a script it runs only returns the status.
verdict() {
    [[ -n ${SNAKE_CHECKS:-} ]] || return 0
    local failed
    failed=$(awk -F'\t' '$2 != "passed"' "$SNAKE_CHECKS" | wc -l)
    if [[ ${checks_owner:-} == "$$" ]]; then
        awk -F'\t' '{ printf "%s%s %s in %s", (NR > 1 ? ", " : "Verdict: "), $1, $2, $3; passed += $2 == "passed" }
            END { printf "; %d passed, %d failed\n", passed, NR - passed }' "$SNAKE_CHECKS"
        rm -f "$SNAKE_CHECKS"
    fi
    [[ $failed -eq 0 ]]
}
