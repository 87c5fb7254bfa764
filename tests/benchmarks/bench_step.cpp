// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

// Prints the cost of one game step, in ns, for snakes of several lengths and for food lists of
// several sizes. The snake runs round a closed path through every cell of the board, so it never
// crashes, and the food lies behind its tail, where the head does not reach.
#include "gameprobe.h"
#include "openglwidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

constexpr int boardSize = 20;

// Right along the bottom row, up and down through the columns 1 to 19 row by row, then back
// down column 0: a cycle through all 400 cells.
QList<CellPos> boardCycle()
{
    QList<CellPos> cycle;
    for (int x = 0; x < boardSize; ++x)
        cycle.append(CellPos(x, 0));
    for (int y = 1; y < boardSize; ++y) {
        for (int i = 1; i < boardSize; ++i)
            cycle.append(CellPos(y % 2 == 1 ? boardSize - i : i, y));
    }
    for (int y = boardSize - 1; y >= 1; --y)
        cycle.append(CellPos(0, y));
    return cycle;
}

struct Case
{
    int snakeLength;
    int foodCount;
};

// The median over several runs of the mean time of a game step.
double nanosecondsPerStep(GameProbe &game, const QList<CellPos> &cycle, const Case &which, int runs, int steps)
{
    const auto cell = [&cycle](int index) { return cycle[(index % cycle.size() + cycle.size()) % cycle.size()]; };
    std::vector<double> perRun;
    for (int run = 0; run < runs; ++run) {
        const int head = which.snakeLength - 1;
        QList<CellPos> snake;
        for (int i = head; i > head - which.snakeLength; --i)
            snake.append(cell(i));
        game.snake() = snake;
        QList<CellPos> food;
        for (int i = 0; i < which.foodCount; ++i)
            food.append(cell(head - which.snakeLength));
        game.food() = food;
        game.lives() = 3;

        qint64 spent = 0;
        for (int step = 1; step <= steps; ++step) {
            game.direction() = cell(head + step) - cell(head + step - 1);
            GameProbe::arrangeNoFood();
            QElapsedTimer timer;
            timer.start();
            game.stepAsDrawn();
            spent += timer.nsecsElapsed();
        }
        if (game.lives() != 3 || game.food().size() != which.foodCount)
            qFatal("the snake crashed or ate during the benchmark");
        perRun.push_back(double(spent) / steps);
    }
    std::sort(perRun.begin(), perRun.end());
    return perRun[perRun.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool quick = QCoreApplication::arguments().contains("--short");
    const int runs = quick ? 3 : 31;
    // Fewer steps than it takes the head to come round to the food behind the tail.
    const int steps = 300;

    OpenGLWidget widget;
    GameProbe game(widget);
    const QList<CellPos> cycle = boardCycle();
    QTextStream out(stdout);
    out << "snake\tfood\tns_per_step\n";
    for (const Case &which : {Case{1, 0}, Case{10, 0}, Case{100, 0}, Case{399, 0}, Case{10, 100}, Case{10, 10000}}) {
        out << which.snakeLength << '\t' << which.foodCount << '\t'
            << QString::number(nanosecondsPerStep(game, cycle, which, runs, steps), 'f', 1) << '\n';
    }
    return 0;
}
