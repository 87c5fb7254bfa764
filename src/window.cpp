#include "window.h"

#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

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

    // A Wayland compositor may maximize any window, from Qt's title bar or its own keys, and a
    // maximized window that does not fill the space it is given loses its connection. There the
    // window may grow, and changeEvent() puts it back to its own size at once.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        create();
        windowHandle()->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        returnsToItsSize = true;
    }
}

void Window::changeEvent(QEvent *event)
{
    if (returnsToItsSize && event->type() == QEvent::WindowStateChange
        && (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        QTimer::singleShot(0, this, &QWidget::showNormal);
    QWidget::changeEvent(event);
}
