# Shared by the scripts beside it: installs what is missing and builds the game into build/.
# Sourced, not run.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian package names. Configuring builds the tests too, and the program test drives the game
# through the X server with the XTest extension.
build_packages=(cmake g++ make qtbase5-dev libgl-dev libx11-dev libxtst-dev)
# Mesa draws in software wherever no other OpenGL driver is installed.
run_packages=(libgl1-mesa-dri)
# The hardening check reads the binary with readelf; the game is played on a French keyboard layout
# (setxkbmap) and on Wayland in Weston.
test_packages=(xvfb xauth binutils x11-xkb-utils weston kwin-wayland qtwayland5)
lint_packages=(clang-format clang-tidy)
qt6_packages=(qt6-base-dev libqt6opengl6-dev qt6-wayland)
# dpkg-shlibdeps (with file) finds the package's dependencies; the two validators check its desktop
# metadata.
package_packages=(dpkg-dev file desktop-file-utils appstream x11-utils lintian)
# The install check installs the package on a bare Debian root that debootstrap makes, and starts
# it there on a virtual X server.
install_check_packages=(debootstrap xvfb xauth x11-utils)
# Qt for Windows is built from Debian's Qt source package (dpkg-dev unpacks it) with MinGW-w64; the
# Windows build's tests run under Wine.
windows_packages=(qtbase5-dev dpkg-dev g++-mingw-w64-x86-64-posix make perl wine wine64 unzip)

ensure_packages() {
    local missing=() package
    if command -v dpkg-query >/dev/null 2>&1; then
        for package in "$@"; do
            dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q ' installed$' || missing+=("$package")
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

    if ! command -v apt-get >/dev/null 2>&1; then
        echo "Please install these (Debian's names for them) and run this again: ${missing[*]}" >&2
        echo "The game needs CMake, a C++17 compiler, Qt 5.15 (Core, Gui, Widgets, Test) and OpenGL." >&2
        exit 1
    fi
    local sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    echo "Installing ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

# Configures build/ once, then builds only what is stale.
build() {
    cd "$root"
    [[ -f build/CMakeCache.txt ]] || cmake --preset default
    cmake --build --preset default --target "$@"
}

# Runs a command on a fresh virtual X server: same screen, scale and focus rules everywhere.
on_virtual_display() {
    unset WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1
    export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
    xvfb-run -a -s '-screen 0 1024x768x24' "$@"
}
