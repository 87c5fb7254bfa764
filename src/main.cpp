// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "gameinfo.h"
#include "openglcheck.h"
#include "startfailure.h"
#include "window.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTimer>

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

} // namespace

int main(int argc, char *argv[])
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // On a high-DPI screen Qt 5 would grow only the fonts, and the labels would no longer fit.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
#endif
    StartFailure::checkBeforeStart();
    StartFailure::catchPlatformFailure(argc, argv);
    QApplication app(argc, argv);
    StartFailure::platformStarted();
    OpenGLCheck::askForAFormatTheScreenShows();
    // Desktops find the game's launcher, name and icon by this: its Wayland app_id.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(GameInfo::appId));
    if (const QString problem = OpenGLCheck::whyNotUsable(); !problem.isEmpty()) {
        OpenGLCheck::reportUnusable(problem);
        return 1;
    }
    Window window;
    window.show();
    // Reading the icon loads Qt's image plugins, which would keep the first frame waiting.
    QTimer::singleShot(0, [] { QApplication::setWindowIcon(gameIcon()); });
    return QApplication::exec();
}
