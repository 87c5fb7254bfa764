// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#ifndef STARTFAILURE_H
#define STARTFAILURE_H

#include <QString>
#include <QStringList>

// What the player is told when the game cannot open a window at all. Qt itself would abort, with
// a core dump and the advice to reinstall, which mends none of these.
namespace StartFailure {

// Where this operating system can tell before Qt starts that no window could open (on Windows, a
// game folder without its platform; on Linux, a limit on open files that the game cannot raise far
// enough), says so and ends the game with status 1.
void checkBeforeStart();

// From here on until platformStarted(), a fatal message of Qt's (that none of its platforms could
// start, or why the one asked for could not) ends the game with status 1, after the game's own
// message. ARGV is read for the platform asked for, as Qt reads it.
void catchPlatformFailure(int argc, char *argv[]);

// The platform has started: Qt's fatal messages are Qt's own again.
void platformStarted();

// The X display that Qt connects to, as catchPlatformFailure() read it: -display on the command
// line, else DISPLAY (empty where neither names one).
struct AskedDisplay
{
    QString name;
    bool onCommandLine = false;
};
AskedDisplay display();

// Where Qt's platform can take a connection that never answers (an X server or a compositor that
// hangs), limits the time that PLATFORM (empty: Qt's own choice) may take to start: past it, the
// game says why and ends with status 1. platformStarted() lifts the limit.
void limitStartTime(const QString &platform);
void liftStartTimeLimit();

// Why no window could open, in the player's words, and what brings one; AVAILABLE are the
// platforms Qt has here, PLATFORM the one asked for (empty: Qt's own choice).
QString explain(const QString &platform, const QStringList &available);

// Why no window can open on the Wayland compositor at WAYLAND, which answers but offers no shell
// for an application's window; and the advice.
QString noWindowShell(const QString &wayland);

// What is missing on this operating system for PLATFORM, which Qt has, to start; and the advice.
QString whatIsMissing(const QString &platform, const QStringList &available);

// Tells the player MESSAGE where they can see it, before the game ends.
void tell(const QString &message);

// Tells the player that no window can open, and WHY, and ends the game with status 1.
[[noreturn]] void end(const QString &why);

} // namespace StartFailure

#endif // STARTFAILURE_H
