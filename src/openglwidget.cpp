// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "openglwidget.h"

#include "openglcheck.h"

#include <QColor>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QOpenGLContext>
#include <QRandomGenerator>

namespace {

constexpr int stepInterval = 200; // ms
constexpr int foodChance = 20;    // one step in this many places a food item
constexpr int pointsPerFood = 10;

const QColor foodColor(0, 0, 255, 255);
const QColor snakeColor(255, 255, 255, 255);

const char vertexShaderSource[] = "attribute vec3 aPosition;uniform mat4 uMvpMatrix;"
                                  "void main(){    gl_Position = uMvpMatrix * vec4(aPosition, 1.0);}";
const char fragmentShaderSource[] = "uniform vec4 uColor;void main(){    gl_FragColor = uColor;}";
// OpenGL ES has no default precision for floats in fragment shaders; desktop GL needs none.
const char fragmentPrecisionForES[] = "precision mediump float;";

// The unit square as a triangle strip; every board square is this one, moved to its cell.
const GLfloat squareVertices[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};

struct Steering
{
    int letter;
    int arrow;
    CellPos direction;
};

const Steering steering[] = {
    {Qt::Key_W, Qt::Key_Up, {0, 1}},
    {Qt::Key_S, Qt::Key_Down, {0, -1}},
    {Qt::Key_A, Qt::Key_Left, {-1, 0}},
    {Qt::Key_D, Qt::Key_Right, {1, 0}},
};

} // namespace

OpenGLWidget::OpenGLWidget(QWidget *parent)
    : QOpenGLWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt would compose the board under the window's image, seen through its alpha, which a window
    // on a screen of fewer than 24 bits lacks: composed on top, it shows on any screen.
    setAttribute(Qt::WA_AlwaysStackOnTop);
}

void OpenGLWidget::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    for (const Steering &turn : steering) {
        if (key != turn.letter && key != turn.arrow)
            continue;
        // Checked against the pending direction, not the last move: two quick turns can reverse.
        if (direction != -turn.direction)
            direction = turn.direction;
        return;
    }
}

// Qt runs this again whenever the widget gets a new context (a new top-level window, a platform
// that makes the context anew): the GL objects are made for each context, the game starts once.
void OpenGLWidget::initializeGL()
{
    initializeOpenGLFunctions();

    const QByteArray fragmentSource = context()->isOpenGLES()
        ? QByteArray(fragmentPrecisionForES) + fragmentShaderSource
        : QByteArray(fragmentShaderSource);
    program.emplace();
    const bool compiled = program->addShaderFromSourceCode(QOpenGLShader::Vertex, vertexShaderSource)
        && program->addShaderFromSourceCode(QOpenGLShader::Fragment, fragmentSource);
    program->bindAttributeLocation("aPosition", 0);
    if (!compiled || !program->link()) {
        // A board that never draws and a game that plays on unseen would look like a hang.
        QMetaObject::invokeMethod(
            this,
            [this] {
                window()->hide();
                OpenGLCheck::reportUnusable(
                    QStringLiteral("its shaders do not compile here.\n") + OpenGLCheck::driverAdvice());
                QCoreApplication::exit(1);
            },
            Qt::QueuedConnection);
        return;
    }
    mvpMatrixLocation = program->uniformLocation("uMvpMatrix");
    colorLocation = program->uniformLocation("uColor");

    // A buffer of an earlier context is gone with it; this forgets it before making the new one.
    vertexBuffer.destroy();
    vertexBuffer.create();
    vertexBuffer.bind();
    vertexBuffer.allocate(squareVertices, sizeof(squareVertices));
    vertexBuffer.release();

    // Only the first context starts the game: from then on the snake always has a cell.
    if (snake.isEmpty()) {
        projectionMatrix.ortho(0, fieldWidth, 0, fieldHeight, -100, 100);
        startGame();
    }
}

void OpenGLWidget::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h);
}

void OpenGLWidget::paintGL()
{
    // Binding a program that failed to link links it again, and complains, for every square.
    if (!program || !program->isLinked())
        return;
    QOpenGLShaderProgram &squareProgram = *program;
    // Each frame sets all the state it draws with: in a browser the widget shares its context with
    // the window's compositor, which leaves its own state in it between frames.
    glClearColor(0, 0, 0, 1);
    glEnable(GL_DEPTH_TEST);
    squareProgram.bind();
    vertexBuffer.bind();
    squareProgram.setAttributeBuffer(0, GL_FLOAT, 0, 3, 0);
    squareProgram.enableAttributeArray(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // All squares lie at the same depth, so where two overlap the first drawn stays: food shows
    // over the snake.
    const QList<CellPos> foodCells = food;
    for (const CellPos &cell : foodCells)
        drawSquare(squareProgram, cell, foodColor);
    const QList<CellPos> snakeCells = snake;
    for (const CellPos &cell : snakeCells)
        drawSquare(squareProgram, cell, snakeColor);
}

void OpenGLWidget::drawSquare(QOpenGLShaderProgram &squareProgram, const CellPos &cell, const QColor &color)
{
    modelMatrix.setToIdentity();
    modelMatrix.translate(cell.x(), cell.y(), 0);
    squareProgram.setUniformValue(mvpMatrixLocation, projectionMatrix * modelMatrix);
    squareProgram.setUniformValue(colorLocation, color);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void OpenGLWidget::startGame()
{
    snake.append(startPosition);
    emit updateScore(scoreText());
    emit updateLives(livesText());
    connect(&timer, &QTimer::timeout, this, &OpenGLWidget::onUpdate);
    timer.start(stepInterval);
}

void OpenGLWidget::onUpdate()
{
    snake.prepend(snake.first() + direction);
    snake.removeLast();
    const int headX = int(snake.first().x());
    const int headY = int(snake.first().y());
    const CellPos head(headX, headY);

    if (snake.indexOf(head, 1) != -1) {
        loseLife();
        update();
        return;
    }

    QRandomGenerator *generator = QRandomGenerator::global();
    if (generator->bounded(foodChance) == 0) {
        const int x = generator->bounded(int(fieldWidth));
        const int y = generator->bounded(int(fieldHeight));
        food.append(CellPos(x, y));
    }

    // The copy left at the tail waits there while the snake moves on, so it grows by one cell.
    for (auto item = food.begin(); item != food.end();) {
        if (*item != head) {
            ++item;
            continue;
        }
        snake.append(*item);
        item = food.erase(item);
        score += pointsPerFood;
        emit updateScore(scoreText());
    }

    if (headX < 0 || headX >= fieldWidth || headY < 0 || headY >= fieldHeight)
        loseLife();

    update();
}

void OpenGLWidget::loseLife()
{
    --lives;
    food.clear();
    snake.clear();
    snake.append(startPosition);
    direction = startDirection;
    if (lives == 0) {
        lives = livesPerGame;
        score = 0;
        emit updateScore(scoreText());
    }
    emit updateLives(livesText());
}

QString OpenGLWidget::scoreText() const
{
    return QStringLiteral("Score: ") + QString::number(score);
}

QString OpenGLWidget::livesText() const
{
    return QStringLiteral("Lives: ") + QString::number(lives);
}
