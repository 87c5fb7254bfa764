// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#ifndef COMMANDLINE_H
#define COMMANDLINE_H

// The game's own options, answered before Qt starts, so that they need no display; every other
// argument goes on to Qt.
namespace CommandLine {

// Where ARGV asks for the game's help or its version, prints it and returns 0, the status the
// game then ends with; otherwise returns -1.
int answer(int argc, char *argv[]);

} // namespace CommandLine

#endif // COMMANDLINE_H
