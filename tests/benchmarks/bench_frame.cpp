// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

// Prints the cost of drawing one frame, in ms, for several numbers of squares, beside a floor drawn
// in the same context with the game's own program and vertex buffer: per square only the two
// uniforms, set through locations looked up once, and one draw call.
#include "gameprobe.h"
#include "median.h"
#include "openglwidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTest>
#include <QTextStream>

#include <vector>

namespace {

// Half the squares as food, half as snake, spread over the board's cells.
void fillBoard(GameProbe &game, int squares)
{
    QList<CellPos> cells;
    for (int i = 0; i < squares; ++i)
        cells.append(CellPos(i % 20, (i / 20) % 20));
    game.food() = cells.mid(0, squares / 2);
    game.snake() = cells.mid(squares / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool quick = QCoreApplication::arguments().contains("--short");
    const int frames = quick ? 5 : 201;

    OpenGLWidget widget;
    GameProbe game(widget);
    widget.resize(217, 217);
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget))
        qFatal("the board did not appear");
    game.timer().stop();
    widget.makeCurrent();
    QOpenGLFunctions *gl = widget.context()->functions();
    if (!game.program())
        qFatal("the board has no shader program");
    QOpenGLShaderProgram &program = *game.program();
    const int mvpLocation = program.uniformLocation("uMvpMatrix");
    const int colorLocation = program.uniformLocation("uColor");
    const QMatrix4x4 projection = game.projectionMatrix();

    QTextStream out(stdout);
    out << "squares\tgame_ms\tfloor_ms\tratio\n";
    for (const int squares : {1, 100, 400, 4000}) {
        fillBoard(game, squares);
        const QList<CellPos> food = game.food();
        const QList<CellPos> snake = game.snake();
        std::vector<double> gameTimes;
        std::vector<double> floorTimes;
        for (int frame = 0; frame < frames; ++frame) {
            QElapsedTimer timer;
            timer.start();
            game.paint();
            gl->glFinish();
            gameTimes.push_back(timer.nsecsElapsed() / 1e6);

            timer.start();
            gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            for (const auto &[cells, color] :
                {std::pair(&food, QColor(0, 0, 255)), std::pair(&snake, QColor(255, 255, 255))}) {
                for (const CellPos &cell : *cells) {
                    QMatrix4x4 mvp = projection;
                    mvp.translate(cell.x(), cell.y());
                    program.setUniformValue(mvpLocation, mvp);
                    program.setUniformValue(colorLocation, color);
                    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
                }
            }
            gl->glFinish();
            floorTimes.push_back(timer.nsecsElapsed() / 1e6);
        }
        const double gameMs = median(gameTimes);
        const double floorMs = median(floorTimes);
        out << squares << '\t' << QString::number(gameMs, 'f', 3) << '\t' << QString::number(floorMs, 'f', 3) << '\t'
            << QString::number(gameMs / floorMs, 'f', 2) << '\n';
    }
    return 0;
}
