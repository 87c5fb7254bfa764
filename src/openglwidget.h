#ifndef OPENGLWIDGET_H
#define OPENGLWIDGET_H

#include <QList>
#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>
#include <QString>
#include <QTimer>
#include <QVector2D>

class QColor;
class QKeyEvent;

// A board cell or a one-cell step; both components always hold whole numbers.
using CellPos = QVector2D;

class OpenGLWidget : public QOpenGLWidget
{
    Q_OBJECT

public:
    explicit OpenGLWidget(QWidget *parent = nullptr);

    // Tells the player, on standard error and in a dialog, that the game cannot draw here, and why.
    static void reportUnusableOpenGL(const QString &reason);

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
    void drawSquare(const CellPos &cell, const QColor &color);
    QString scoreText() const;
    QString livesText() const;

    QOpenGLShaderProgram program;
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
