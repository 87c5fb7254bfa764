#include "window.h"

#include <QFont>
#include <QHBoxLayout>
#include <QVBoxLayout>

Window::Window()
{
    setWindowTitle("C++ OpenGL");
    setFixedSize(239, 268);

    const QFont font("Areal", 14);
    for (QLabel *label : {&scoreLabel, &livesLabel}) {
        label->setFont(font);
        label->setText("");
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    auto *labelRow = new QHBoxLayout;
    labelRow->addWidget(&scoreLabel);
    labelRow->addWidget(&livesLabel);
    auto *boardRow = new QHBoxLayout;
    boardRow->addWidget(&openGLWidget);
    auto *column = new QVBoxLayout(this);
    column->addLayout(labelRow);
    column->addLayout(boardRow);

    connect(&openGLWidget, &OpenGLWidget::updateScore, [this](const QString &score) { scoreLabel.setText(score); });
    connect(&openGLWidget, &OpenGLWidget::updateLives, [this](const QString &lives) { livesLabel.setText(lives); });
}
