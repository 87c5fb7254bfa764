// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#ifndef GAMECOMMAND_H
#define GAMECOMMAND_H

#include <QProcess>
#include <QStringList>

// Whether the game under test is another build of it, such as the Windows one under Wine, started
// through the launcher that SNAKE_COMMAND names, rather than the one built beside the tests.
inline bool gameRunsThroughALauncher()
{
    return !qEnvironmentVariableIsEmpty("SNAKE_COMMAND");
}

// The command that starts the game under test, the program first.
inline QStringList gameCommand()
{
    const QStringList command = QProcess::splitCommand(qEnvironmentVariable("SNAKE_COMMAND"));
    return command.isEmpty() ? QStringList{SNAKE_EXECUTABLE} : command;
}

// Starts the game under test, with ARGUMENTS.
inline void startGame(QProcess &game, const QStringList &arguments = {})
{
    const QStringList command = gameCommand();
    game.start(command.first(), command.mid(1) + arguments);
}

#endif // GAMECOMMAND_H
