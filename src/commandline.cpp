// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "commandline.h"

#include "gameinfo.h"

#include <cstdio>
#include <cstring>

namespace {

// Scans the arguments for a request for the help text or the version, prints the first one found
// to standard output and hands main() the status to end with. main() calls this before it makes
// the QApplication, so nothing here may rely on a running Qt application or a screen.
constexpr char help[] = R"(Usage: gridsnake [OPTION...]
A snake on a 20 x 20 board, drawn with OpenGL. Steer it with W, A, S and D or the
arrow keys to the blue food; leaving the board or running into itself costs a life.

The game's options:
  -h, --help                  Shows this help and ends.
  -v, --version               Shows the game's version and ends.

Qt's options, which the game hands on to Qt:
  -platform NAME[:OPTIONS]    The platform to open the window on (xcb for X11,
                              wayland); QT_QPA_PLATFORM does the same.
  -platformpluginpath PATH    Where to look for Qt's platforms.
  -platformtheme NAME         The desktop theme Qt follows.
  -plugin NAME                An input plugin to load.
  -display DISPLAY            The X display to open the window on (X11).
  -qwindowgeometry GEOMETRY   Where to place the window, as WIDTHxHEIGHT+X+Y (its
                              size stays the game's).
  -qwindowtitle TITLE         The window's title.
  -reverse                    Lays the window out right to left.
  -style STYLE                Qt's widget style (Fusion, Windows).
)";

// The match is exact and case-sensitive: neither --hel nor -H counts.
bool isOneOf(const char *argument, const char *shortName, const char *longName)
{
    return std::strcmp(argument, shortName) == 0 || std::strcmp(argument, longName) == 0;
}

} // namespace

int CommandLine::answer(int argc, char *argv[])
{
    // Starts at 1, since argv[0] holds the program's own name. The first match wins, so "-v
    // --help" prints just the version.
    for (int i = 1; i < argc; ++i) {
        if (isOneOf(argv[i], "-h", "--help")) {
            // The text ends in its own newline, and fputs adds none.
            std::fputs(help, stdout);
            return 0;
        }
        if (isOneOf(argv[i], "-v", "--version")) {
            std::printf("%s %s\n", GameInfo::programName, SNAKE_VERSION);
            return 0;
        }
    }
    return -1;
}
