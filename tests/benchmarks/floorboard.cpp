// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "floorboard.h"

namespace {

// Cell (5, 10) of a 20 x 20 board, where the game's snake starts, in device coordinates.
const GLfloat square[4][2] = {{-0.5F, 0}, {-0.4F, 0}, {-0.5F, 0.1F}, {-0.4F, 0.1F}};

} // namespace

FloorBoard::FloorBoard(QWidget *parent)
    : QOpenGLWidget(parent)
{
    // update() only schedules a repaint; Qt later calls paintGL() with the context current.
    connect(&timer, &QTimer::timeout, this, QOverload<>::of(&QWidget::update));
}

void FloorBoard::initializeGL()
{
    initializeOpenGLFunctions();
    program.addShaderFromSourceCode(
        QOpenGLShader::Vertex, "attribute vec2 aPosition;void main(){gl_Position = vec4(aPosition, 0.0, 1.0);}");
    program.addShaderFromSourceCode(QOpenGLShader::Fragment, "void main(){gl_FragColor = vec4(1.0);}");
    program.bindAttributeLocation("aPosition", 0);
    program.link();
    vertexBuffer.create();
    vertexBuffer.bind();
    vertexBuffer.allocate(square, sizeof(square));
    vertexBuffer.release();
    timer.start(200);
}

// As the game's, each frame sets the state it draws with.
void FloorBoard::paintGL()
{
    glClearColor(0, 0, 0, 1);
    program.bind();
    vertexBuffer.bind();
    program.setAttributeBuffer(0, GL_FLOAT, 0, 2, 0);
    program.enableAttributeArray(0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}
