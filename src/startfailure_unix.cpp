// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "startfailure.h"

#include <QtGlobal>

#include <cstdio>

namespace {

// Words the reason for a failed start from the platform asked for and the environment variables
// that name a display; nothing here tries a connection itself. The check before the start does
// nothing, so the explanation is made only once Qt's fatal message has come, and it goes to
// standard error alone.
constexpr char desktopAdvice[] = "Start it on a graphical desktop (X11 or Wayland), or over ssh with X forwarding "
                                 "(ssh -X).";

// DISPLAY goes first: where it is set, the message names that server and WAYLAND_DISPLAY is not
// read.
QString noXServer()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    if (!display.isEmpty()) {
        return QStringLiteral("no X server answers at DISPLAY=%1.\nStart it on the desktop that DISPLAY names, "
                              "or set DISPLAY to one that is running.")
            .arg(display);
    }
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!wayland.isEmpty()) {
        return QStringLiteral("there is no X server (DISPLAY is not set).\nOn the Wayland desktop at "
                              "WAYLAND_DISPLAY=%1, QT_QPA_PLATFORM=wayland plays.")
            .arg(wayland);
    }
    return QStringLiteral("there is no graphical desktop here: neither DISPLAY (X11) nor WAYLAND_DISPLAY (Wayland) "
                          "is set.\n")
        + QLatin1String(desktopAdvice);
}

} // namespace

QString StartFailure::whatIsMissing(const QString &platform, const QStringList & /*available*/)
{
    // An empty name, Qt's own choice, is explained as xcb is.
    if (platform.isEmpty() || platform == QLatin1String("xcb"))
        return noXServer();
    if (platform.startsWith(QLatin1String("wayland"))) {
        // An unset variable means wayland-0, the name libwayland itself falls back to.
        const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
        return QStringLiteral("no Wayland compositor answers at WAYLAND_DISPLAY=%1.\n").arg(wayland)
            + QLatin1String(desktopAdvice);
    }
    // Any other platform gets no reason of its own, only a pointer to Qt's earlier output.
    return QStringLiteral("Qt's platform \"%1\" could not start here (Qt says why above).\n").arg(platform)
        + QLatin1String(desktopAdvice);
}

void StartFailure::checkBeforeStart()
{
    // Only Qt can tell whether a display answers: its fatal message comes to the handler.
}

void StartFailure::tell(const QString &message)
{
    // Without a platform there is no screen to show a dialog on.
    std::fprintf(stderr, "%s\n", qPrintable(message));
}
