// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#ifndef GAMECOMMAND_H
#define GAMECOMMAND_H

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

// The game built beside the tests, as every program of the build lies in one folder. Found from
// where the test runs, so that a test installed on its own names no folder of the build.
inline QString builtGame()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" SNAKE_GAME_FILE_NAME);
}

// The command that starts the game under test, the program first.
inline QStringList gameCommand()
{
    const QStringList command = QProcess::splitCommand(qEnvironmentVariable("SNAKE_COMMAND"));
    return command.isEmpty() ? QStringList{builtGame()} : command;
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
