// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "openglcheck.h"

#include "gameinfo.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QScreen>
#include <QSurfaceFormat>

#include <cstdio>

namespace {

// Below this depth a window's image has no alpha, and Qt composes it over the board, which it
// draws first: the board would stay black.
constexpr int fullColourDepth = 24;

int screenDepth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : fullColourDepth;
}

// The platforms of a desktop, which give a window OpenGL where the system has it.
bool onADesktopPlatform()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))
        || platform == QLatin1String("windows");
}

// Only a desktop's screen has a person before it: elsewhere (offscreen, minimal, a VNC server
// nobody watches) no one would ever close the dialog. On an 8-bit screen the dialog shows as a
// black box.
bool aDialogCanBeSeen()
{
    return onADesktopPlatform() && !QGuiApplication::screens().isEmpty() && screenDepth() > 8;
}

constexpr char desktopPlatformsAdvice[]
    = "\nThe desktop's platforms can: leave out -platform and QT_QPA_PLATFORM to play on the desktop.";

} // namespace

void OpenGLCheck::askForAFormatTheScreenShows()
{
    if (screenDepth() >= fullColourDepth)
        return;
    // A format with alpha takes a visual with it, which an X server with the Composite extension
    // offers at 32 bits on a screen of any depth.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
}

QString OpenGLCheck::whyNotUsable()
{
    QOpenGLContext context;
    if (!context.create()) {
        if (!onADesktopPlatform()) {
            return QStringLiteral("Qt's platform \"%1\" gives a window no OpenGL to draw with.")
                       .arg(QGuiApplication::platformName())
                + QLatin1String(desktopPlatformsAdvice);
        }
        // Mesa draws on no screen of fewer than 16 bits.
        if (screenDepth() < 16) {
            return QStringLiteral("this screen of %1 bits a pixel offers no OpenGL to draw with.\nA screen of 16 bits "
                                  "or more does: set the display's colour depth to 24 bits.")
                .arg(screenDepth());
        }
        return QStringLiteral("no OpenGL context can be made here.\n") + driverAdvice();
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 composes an OpenGL widget into its window through a renderer that this platform lacks
    // (Qt crashes at the first frame).
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return QStringLiteral("Qt 6's platform \"offscreen\" cannot show an OpenGL widget.")
            + QLatin1String(desktopPlatformsAdvice);
#endif
    if (screenDepth() < fullColourDepth && context.format().alphaBufferSize() <= 0) {
        return QStringLiteral("this screen of %1 bits a pixel offers no OpenGL format with alpha, which Qt needs to "
                              "show the board on a screen of fewer than 24 bits.\nA screen of 24 bits shows it, and so "
                              "does an X server with the Composite extension at any depth.")
            .arg(screenDepth());
    }
    return {};
}

void OpenGLCheck::reportUnusable(const QString &why)
{
    const QString message
        = QStringLiteral("The game needs OpenGL 2.0 or OpenGL ES 2.0 to draw its board, but %1").arg(why);
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (aDialogCanBeSeen())
        QMessageBox::critical(nullptr, GameInfo::title, message);
}
