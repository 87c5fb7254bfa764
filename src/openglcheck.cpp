// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "openglcheck.h"

#include "gameinfo.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScreen>
#include <QSize>
#include <QSizeF>
#include <QSurfaceFormat>

#include <cstdio>

namespace {

int screenDepth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 24;
}

// The platforms of a desktop, which give a window OpenGL where the system has it.
bool onADesktopPlatform()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))
        || platform == QLatin1String("windows");
}

// A browser's platform gives a window OpenGL too, where the browser has WebGL.
bool inABrowser()
{
    return QGuiApplication::platformName() == QLatin1String("wasm");
}

// Only a desktop's screen has a person before it: elsewhere (offscreen, minimal, a VNC server
// nobody watches) no one would ever close the dialog. On an 8-bit screen the dialog shows as a
// black box.
bool aDialogCanBeSeen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // A dialog larger than the screen is of no use.
    return onADesktopPlatform() && screen && screen->depth() > 8 && screen->geometry().width() >= 320
        && screen->geometry().height() >= 200;
}

constexpr char desktopPlatformsAdvice[]
    = "\nThe desktop's platforms can: leave out -platform and QT_QPA_PLATFORM to play on the desktop.";

qreal screenScale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1;
}

// Qt makes the board's framebuffer at the window's size in pixels, and crashes where the OpenGL
// cannot make one that large (a scale of hundreds).
QString scaledPastWhatOpenGLDraws(QOpenGLContext &context, const QSize &windowSize)
{
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface))
        return {};
    GLint largest = 0;
    context.functions()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    context.doneCurrent();
    const QSize pixels = (QSizeF(windowSize) * screenScale()).toSize();
    if (largest <= 0 || qMax(pixels.width(), pixels.height()) <= largest)
        return {};
    return QStringLiteral("the desktop's scale of %1 (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS or the screen's DPI) "
                          "makes the window %2 x %3 pixels, larger than the %4 pixels the OpenGL here draws.\nSet a "
                          "smaller scale: at QT_SCALE_FACTOR=1 the game plays at the screen's own.")
        .arg(screenScale())
        .arg(pixels.width())
        .arg(pixels.height())
        .arg(largest);
}

} // namespace

QString OpenGLCheck::whyNotUsable(const QSize &windowSize)
{
    QOpenGLContext context;
    if (!context.create()) {
        if (!onADesktopPlatform() && !inABrowser()) {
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
    if (QString tooLarge = scaledPastWhatOpenGLDraws(context, windowSize); !tooLarge.isEmpty())
        return tooLarge;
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
