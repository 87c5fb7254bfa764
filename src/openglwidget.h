// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#ifndef OPENGLWIDGET_H
#define OPENGLWIDGET_H

#include <QList>
#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>
#include <QString>
#include <QTimer>
#include <QVector2D>

#include <optional>

class QColor;
class QKeyEvent;

// A board cell or a one-cell step; both components always hold whole numbers.
using CellPos = QVector2D;

// The GL calls go through the functions Qt resolved for the widget's context, which on Windows
// may be a software OpenGL that Qt chose in place of the driver's.
class OpenGLWidget : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT

public:
    explicit OpenGLWidget(QWidget *parent = nullptr);

signals:
    void updateScore(QString score);
    void updateLives(QString lives);

private slots:
    void onUpdate();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    // Lets the tests arrange a position and read the outcome.
    friend class GameProbe;

    static constexpr int livesPerGame = 3;

    void startGame();
    void loseLife();
    void drawSquare(QOpenGLShaderProgram &squareProgram, const CellPos &cell, const QColor &color);
    QString scoreText() const;
    QString livesText() const;

    // Made anew for each context the widget gets: a program belongs to the context it was linked in.
    std::optional<QOpenGLShaderProgram> program;
    // Looked up once: a lookup by name for every square costs more than drawing it.
    int mvpMatrixLocation = -1;
    int colorLocation = -1;
    QOpenGLBuffer vertexBuffer;
    float fieldWidth = 20;
    float fieldHeight = 20;
    QMatrix4x4 projectionMatrix;
    QMatrix4x4 modelMatrix;
    QList<CellPos> snake;
    QList<CellPos> food;
    CellPos startPosition{5, 10};
    CellPos startDirection{1, 0};
    CellPos direction = startDirection;
    QTimer timer;
    int score = 0;
    int lives = livesPerGame;
};

#endif // OPENGLWIDGET_H
