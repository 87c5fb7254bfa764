// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "startfailure.h"

#include <cstdio>

// The page tells before it loads the game where the browser cannot run it.
void StartFailure::checkBeforeStart() {}

// Qt's platform for the web waits on nothing outside the page.
void StartFailure::limitStartTime(const QString & /*platform*/) {}

void StartFailure::liftStartTimeLimit() {}

QString StartFailure::whatIsMissing(const QString &platform, const QStringList & /*available*/)
{
    return QStringLiteral("Qt's platform \"%1\" could not start in this browser.")
        .arg(platform.isEmpty() ? QStringLiteral("wasm") : platform);
}

// Standard error is the browser's console; the page itself says why where it can tell before the
// game loads.
void StartFailure::tell(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
}
