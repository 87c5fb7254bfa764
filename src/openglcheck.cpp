// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "openglcheck.h"

#include "gameinfo.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QOpenGLContext>

#include <cstdio>

namespace {

// Only a desktop's screen has a person before it: elsewhere (offscreen, minimal, a VNC server
// nobody watches) no one would ever close the dialog.
bool aDialogCanBeSeen()
{
    const QString platform = QGuiApplication::platformName();
    return (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))
               || platform == QLatin1String("windows"))
        && !QGuiApplication::screens().isEmpty();
}

} // namespace

QString OpenGLCheck::whyNotUsable()
{
    if (!QOpenGLContext().create())
        return QStringLiteral("no OpenGL context can be made here");
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 composes an OpenGL widget into its window through a renderer that this platform lacks
    // (Qt crashes at the first frame).
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return QStringLiteral("Qt 6 shows no OpenGL widget on its offscreen platform");
#endif
    return {};
}

void OpenGLCheck::reportUnusable(const QString &reason)
{
    const QString message
        = QStringLiteral("The game needs OpenGL 2.0 or OpenGL ES 2.0, but %1.\n%2").arg(reason, driverAdvice());
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (aDialogCanBeSeen())
        QMessageBox::critical(nullptr, GameInfo::title, message);
}
