// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#ifndef GAMECOMMAND_H
#define GAMECOMMAND_H

#include <QProcess>
#include <QStringList>

// The command that starts the game under test, the program first.
inline QStringList gameCommand()
{
    const QStringList command = QProcess::splitCommand(qEnvironmentVariable("SNAKE_COMMAND"));
    return command.isEmpty() ? QStringList{SNAKE_EXECUTABLE} : command;
}

// Whether the game under test is started through a launcher that SNAKE_COMMAND names before it,
// such as the Windows build under Wine, rather than as a program of its own (the one built beside
// the tests, or an installed one).
inline bool gameRunsThroughALauncher()
{
    return gameCommand().size() > 1;
}

// Starts the game under test, with ARGUMENTS.
inline void startGame(QProcess &game, const QStringList &arguments = {})
{
    const QStringList command = gameCommand();
    game.start(command.first(), command.mid(1) + arguments);
}

#endif // GAMECOMMAND_H
