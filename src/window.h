// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#ifndef WINDOW_H
#define WINDOW_H

#include "openglwidget.h"

#include <QLabel>
#include <QWidget>

class Window : public QWidget
{
public:
    Window();

private:
    OpenGLWidget openGLWidget;
    QLabel scoreLabel;
    QLabel livesLabel;
};

#endif // WINDOW_H
