// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "gameprobe.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>

namespace {

// Skips values of the global generator until the game's next draws from it are wanted ones.
// Each draw of a number below 20 takes exactly one value, so one pass over a copy shows what the
// game would draw from every later starting point.
template<std::size_t Draws, typename Wanted>
void skipUntil(Wanted wanted)
{
    QRandomGenerator ahead(*QRandomGenerator::global());
    std::array<int, Draws> next;
    for (int &draw : next)
        draw = ahead.bounded(20);
    unsigned long long skipped = 0;
    while (!wanted(next)) {
        std::copy(next.begin() + 1, next.end(), next.begin());
        next.back() = ahead.bounded(20);
        ++skipped;
    }
    QRandomGenerator::global()->discard(skipped);
}

} // namespace

GameProbe::GameProbe(OpenGLWidget &widget)
    : widget(widget)
{
    const auto record = [this](const QString &text) { sent.append(text); };
    QObject::connect(&widget, &OpenGLWidget::updateScore, record);
    QObject::connect(&widget, &OpenGLWidget::updateLives, record);
}

QList<CellPos> &GameProbe::snake()
{
    return widget.snake;
}

QList<CellPos> &GameProbe::food()
{
    return widget.food;
}

CellPos &GameProbe::direction()
{
    return widget.direction;
}

int &GameProbe::score()
{
    return widget.score;
}

int &GameProbe::lives()
{
    return widget.lives;
}

QTimer &GameProbe::timer()
{
    return widget.timer;
}

QOpenGLShaderProgram *GameProbe::program()
{
    return widget.program ? &*widget.program : nullptr;
}

const QMatrix4x4 &GameProbe::projectionMatrix() const
{
    return widget.projectionMatrix;
}

const QStringList &GameProbe::sentTexts() const
{
    return sent;
}

void GameProbe::paint()
{
    widget.paintGL();
}

void GameProbe::step()
{
    arrangeNoFood();
    stepAsDrawn();
}

void GameProbe::stepPlacingFoodAt(int x, int y)
{
    arrangeFoodAt(x, y);
    stepAsDrawn();
}

void GameProbe::stepAsDrawn()
{
    widget.onUpdate();
}

void GameProbe::arrangeNoFood()
{
    skipUntil<1>([](const std::array<int, 1> &next) { return next[0] != 0; });
}

void GameProbe::arrangeFoodAt(int x, int y)
{
    skipUntil<3>([x, y](const std::array<int, 3> &next) { return next == std::array<int, 3>{0, x, y}; });
}
