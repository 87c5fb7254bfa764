// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#ifndef TIMELIMIT_H
#define TIMELIMIT_H

#include <QByteArray>
#include <QtGlobal>

// How long, in milliseconds, a check waits for the game or a desktop to do what it does in at most
// MILLISECONDS on the machine's own processor. Under emulation (an ARM build's tests under
// qemu-user), several times slower, SNAKE_TIME_FACTOR says how many times as long to wait.
inline int timeLimit(int milliseconds)
{
    static const int factor = [] {
        if (!qEnvironmentVariableIsSet("SNAKE_TIME_FACTOR"))
            return 1;
        bool ok = false;
        const int given = qEnvironmentVariableIntValue("SNAKE_TIME_FACTOR", &ok);
        // At most 1000, so that the longest wait still fits an int of milliseconds.
        if (!ok || given < 1 || given > 1000)
            qFatal("SNAKE_TIME_FACTOR=%s is no factor: it takes a whole number from 1 to 1000",
                qgetenv("SNAKE_TIME_FACTOR").constData());
        return given;
    }();
    return milliseconds * factor;
}

#endif // TIMELIMIT_H
