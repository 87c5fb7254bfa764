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

// Starts the game under test.
inline void startGame(QProcess &game)
{
    const QStringList command = QProcess::splitCommand(qEnvironmentVariable("SNAKE_COMMAND"));
    if (command.isEmpty())
        game.start(SNAKE_EXECUTABLE, QStringList());
    else
        game.start(command.first(), command.mid(1));
}

#endif // GAMECOMMAND_H
