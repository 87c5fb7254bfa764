// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#ifndef GAMEPROBE_H
#define GAMEPROBE_H

#include "openglwidget.h"

#include <QList>
#include <QStringList>

// Reaches into a game widget so a test can set up a position, run steps and read the outcome.
class GameProbe
{
public:
    explicit GameProbe(OpenGLWidget &widget);
    Q_DISABLE_COPY(GameProbe)

    QList<CellPos> &snake();
    QList<CellPos> &food();
    CellPos &direction();
    int &score();
    int &lives();
    QTimer &timer();
    // The shader program of the widget's current context, if it has one.
    QOpenGLShaderProgram *program();
    const QMatrix4x4 &projectionMatrix() const;
    // The score and lives texts the widget has sent, in the order it sent them.
    const QStringList &sentTexts() const;

    // Draws a frame into the widget's current context, as a repaint would.
    void paint();

    // One game step in which the random generator places no food.
    void step();
    // One game step in which the random generator places a food item on (x, y).
    void stepPlacingFoodAt(int x, int y);
    // One game step as the random generator decides it.
    void stepAsDrawn();

    // The global generator cannot be seeded, but a copy of it shows what the game will draw next.
    static void arrangeNoFood();
    static void arrangeFoodAt(int x, int y);

private:
    OpenGLWidget &widget;
    QStringList sent;
};

#endif // GAMEPROBE_H
