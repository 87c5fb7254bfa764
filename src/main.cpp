#include "openglcheck.h"
#include "window.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

// Hybrid-graphics drivers on Windows look these up to run the game on the discrete GPU.
extern "C" {
Q_DECL_EXPORT qint32 NvOptimusEnablement = 1;
Q_DECL_EXPORT qint32 AmdPowerXpressRequestHighPerformance = 1;
}

int main(int argc, char *argv[])
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // On a high-DPI screen Qt 5 would grow only the fonts, and the labels would no longer fit.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
#endif
    QApplication app(argc, argv);
    // Desktops find the game's launcher, name and icon by this: its Wayland app_id.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.snakegame.gridsnake"));
    QIcon icon;
    const QDir icons(QStringLiteral(":/icons"));
    for (const QString &size : icons.entryList())
        icon.addFile(icons.filePath(size));
    QApplication::setWindowIcon(icon);
    if (const QString problem = OpenGLCheck::whyNotUsable(); !problem.isEmpty()) {
        OpenGLCheck::reportUnusable(problem);
        return 1;
    }
    Window window;
    window.show();
    return QApplication::exec();
}
