// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "commandline.h"
#include "decorationprobe.h"
#include "gameinfo.h"
#include "openglcheck.h"
#include "startfailure.h"
#include "window.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QIcon>
#include <QTimer>

#include <cstdio>

// Hybrid-graphics drivers on Windows look these up to run the game on the discrete GPU.
extern "C" {
Q_DECL_EXPORT qint32 NvOptimusEnablement = 1;
Q_DECL_EXPORT qint32 AmdPowerXpressRequestHighPerformance = 1;
}

namespace {

// The game's icon in each size it was rendered at for the program, each file named after its size.
QIcon gameIcon()
{
    QIcon icon;
    const QDir icons(QStringLiteral(":/icons"));
    for (const QString &file : icons.entryList())
        icon.addFile(icons.filePath(file));
    return icon;
}

// Qt 6 takes a scale of 0 or below as it stands (a window of no size, or of 65 216 pixels): the
// game leaves such a scale out, as Qt 5 does, and plays unscaled.
void leaveOutScalesOfNoSize()
{
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        return;
    bool isNumber = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&isNumber);
    if (isNumber && factor > 0)
        return;
    std::fprintf(stderr, "QT_SCALE_FACTOR=%s is no scale (it takes a number above 0): the game plays unscaled.\n",
        qgetenv("QT_SCALE_FACTOR").constData());
    qunsetenv("QT_SCALE_FACTOR");
}

// Where no font is installed at all, the labels show no text: the player learns why, and plays.
void sayWhereNoFontShowsText()
{
    if (QFontMetrics(QApplication::font()).inFont(QLatin1Char('0')))
        return;
    std::fputs("No font is installed here, so the score and the lives show no text. Install one (on Debian, the "
               "package fonts-dejavu-core) to read them.\n",
        stderr);
}

} // namespace

int main(int argc, char *argv[])
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // On a high-DPI screen Qt 5 would grow only the fonts, and the labels would no longer fit.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
#endif
    if (const int status = CommandLine::answer(argc, argv); status >= 0)
        return status;
    leaveOutScalesOfNoSize();
    StartFailure::checkBeforeStart();
    StartFailure::catchPlatformFailure(argc, argv);
    QApplication app(argc, argv);
    StartFailure::platformStarted();
    // Qt 5 starts its Wayland platform without a shell for the window, which then never shows.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && !compositorShowsWindows())
        StartFailure::end(
            StartFailure::noWindowShell(qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"))));
    sayWhereNoFontShowsText();
    // Desktops find the game's launcher, name and icon by this: its Wayland app_id.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(GameInfo::appId));
    Window window;
    if (const QString problem = OpenGLCheck::whyNotUsable(window.size()); !problem.isEmpty()) {
        OpenGLCheck::reportUnusable(problem);
        return 1;
    }
    window.show();
    // Reading the icon loads Qt's image plugins, which would keep the first frame waiting.
    QTimer::singleShot(0, [] { QApplication::setWindowIcon(gameIcon()); });
    return QApplication::exec();
}
