// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "titlebar.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QStyle>
#include <QWindow>

// Lays out the title and two buttons in a row and leaves dragging to the window system. The title
// is copied once, here, so the window must have its title before the bar is made.
TitleBar::TitleBar(QWidget *window)
    : QWidget(window)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Midlight);
    title.setText(window->windowTitle());

    const auto setUp = [this](QToolButton &button, QStyle::StandardPixmap icon, const QString &name) {
        button.setIcon(style()->standardIcon(icon));
        button.setToolTip(name);
        button.setAccessibleName(name);
        button.setAutoRaise(true);
        // The keys belong to the game.
        button.setFocusPolicy(Qt::NoFocus);
    };
    setUp(minimizeButton, QStyle::SP_TitleBarMinButton, QStringLiteral("Minimize"));
    setUp(closeButton, QStyle::SP_TitleBarCloseButton, QStringLiteral("Close"));
    connect(&minimizeButton, &QToolButton::clicked, window, &QWidget::showMinimized);
    connect(&closeButton, &QToolButton::clicked, window, &QWidget::close);

    // The layout makes the member widgets children of the bar; they are destroyed before its
    // QWidget part, so Qt does not delete them again.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 2, 2);
    row->addWidget(&title, 1);
    row->addWidget(&minimizeButton);
    row->addWidget(&closeButton);
}

void TitleBar::mousePressEvent(QMouseEvent *event)
{
    // A Wayland client cannot place its own window, so the compositor carries out the move.
    if (event->button() == Qt::LeftButton && window()->windowHandle()->startSystemMove())
        event->accept();
    else
        QWidget::mousePressEvent(event);
}
