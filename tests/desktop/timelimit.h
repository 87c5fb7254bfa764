// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#ifndef TIMELIMIT_H
#define TIMELIMIT_H

// How long, in milliseconds, a check waits for the game or a desktop to do what it does in at most
// MILLISECONDS on the machine's own processor. Tests built for another processor run under
// emulation, several times slower, and wait SNAKE_TIME_FACTOR times as long.
constexpr int timeLimit(int milliseconds)
{
    return milliseconds * SNAKE_TIME_FACTOR;
}

#endif // TIMELIMIT_H
