// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

// The floor program: the game's window with nothing of the game in it.
#include "floorboard.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Scaled with the desktop's DPI, as the game is.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
#endif
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(239, 268);
    QLabel score("Score: 0");
    QLabel lives("Lives: 3");
    FloorBoard board;
    auto *labels = new QHBoxLayout;
    labels->addWidget(&score);
    labels->addWidget(&lives);
    auto *column = new QVBoxLayout(&window);
    column->addLayout(labels);
    column->addWidget(&board);
    // As the game's, in a browser.
    if (QGuiApplication::platformName() == QLatin1String("wasm"))
        window.setWindowState(Qt::WindowFullScreen);
    window.show();
    return QApplication::exec();
}
