/*
 * Lets tests read and change a widget's game state, record the texts it sends, and run single
 * steps with a known outcome for food. The accessors return references to the widget's own
 * members, so a write changes the game. The arrange methods first advance the global random
 * generator; onUpdate() then draws the values they looked ahead to.
 */
#include "gameprobe.h"

#include <QRandomGenerator>

namespace {

// Skips values of the global generator until the game's next draws from it are wanted ones.
template<typename Wanted>
void skipUntil(Wanted wanted)
{
    for (;;) {
        // Drawing from a copy leaves the global generator in place, so the accepted values are
        // still to come.
        QRandomGenerator next(*QRandomGenerator::global());
        if (wanted(next))
            return;
        QRandomGenerator::global()->generate();
    }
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

const QStringList &GameProbe::sentTexts() const
{
    return sent;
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
    skipUntil([](QRandomGenerator &next) { return next.bounded(20) != 0; });
}

void GameProbe::arrangeFoodAt(int x, int y)
{
    // The draws run left to right: the one-in-twenty chance, then x, then y.
    skipUntil([x, y](QRandomGenerator &next) {
        return next.bounded(20) == 0 && next.bounded(20) == x && next.bounded(20) == y;
    });
}
