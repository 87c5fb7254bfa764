#include "window.h"

#include <QApplication>

// Hybrid-graphics drivers on Windows look these up to run the game on the discrete GPU.
extern "C" {
Q_DECL_EXPORT qint32 NvOptimusEnablement = 1;
Q_DECL_EXPORT qint32 AmdPowerXpressRequestHighPerformance = 1;
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Window window;
    window.show();
    return QApplication::exec();
}
