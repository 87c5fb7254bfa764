// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "window.h"

#include "decorationprobe.h"
#include "fixedsizecolumn.h"
#include "gameinfo.h"
#include "titlebar.h"

#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>

Window::Window()
{
    setWindowTitle(GameInfo::title);
    setFixedSize(239, 268);

    const QFont font("Areal", 14);
    for (QLabel *label : {&scoreLabel, &livesLabel}) {
        label->setFont(font);
        label->setText("");
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    auto *labelRow = new QHBoxLayout;
    labelRow->addWidget(&scoreLabel);
    labelRow->addWidget(&livesLabel);
    auto *boardRow = new QHBoxLayout;
    boardRow->addWidget(&openGLWidget);
    auto *column = new FixedSizeColumn(this);
    column->addLayout(labelRow);
    column->addLayout(boardRow);

    connect(&openGLWidget, &OpenGLWidget::updateScore, [this](const QString &score) { scoreLabel.setText(score); });
    connect(&openGLWidget, &OpenGLWidget::updateLives, [this](const QString &lives) { livesLabel.setText(lives); });

    // In a browser the game's screen is a part of the page of the window's own size, which the
    // window fills with no title bar.
    if (QGuiApplication::platformName() == QLatin1String("wasm"))
        setWindowState(Qt::WindowFullScreen);

    // On Wayland the title bar is the compositor's only where it offers to draw one; elsewhere
    // the window draws its own, as Qt's would offer maximize and resizing at its edges.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && !compositorDrawsTitleBars()) {
        setWindowFlag(Qt::FramelessWindowHint);
        auto *titleBar = new TitleBar(this);
        const int titleHeight = titleBar->sizeHint().height();
        titleBar->setGeometry(0, 0, width(), titleHeight);
        setContentsMargins(0, titleHeight, 0, 0);
        setFixedSize(width(), height() + titleHeight);
    }
}
