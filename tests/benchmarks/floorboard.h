// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#ifndef FLOORBOARD_H
#define FLOORBOARD_H

#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>
#include <QTimer>

// The least a board can do: one tiny shader program, one white square a frame, a repaint every
// 200 ms. The benchmarks measure the game against it. Like the game, it calls GL through Qt.
class FloorBoard : public QOpenGLWidget, protected QOpenGLFunctions
{
public:
    explicit FloorBoard(QWidget *parent = nullptr);

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    QOpenGLShaderProgram program;
    QOpenGLBuffer vertexBuffer;
    QTimer timer;
};

#endif // FLOORBOARD_H
