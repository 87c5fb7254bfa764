#include "window.h"

#include "titlebar.h"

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

    // A Wayland compositor leaves the title bar to the program, and Qt's own would offer maximize
    // and resizing at its edges. The window draws one that offers neither.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        setWindowFlag(Qt::FramelessWindowHint);
        auto *titleBar = new TitleBar(this);
        const int titleHeight = titleBar->sizeHint().height();
        titleBar->setGeometry(0, 0, width(), titleHeight);
        setContentsMargins(0, titleHeight, 0, 0);
        setFixedSize(width(), height() + titleHeight);
        // The compositor's own keys still maximize and resize, and a maximized window that does
        // not fill the space it is given loses its connection. So the window may take any size,
        // and goes back to its own at once.
        create();
        windowHandle()->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        returnsToItsSize = true;
    }
}

void Window::changeEvent(QEvent *event)
{
    if (returnsToItsSize && event->type() == QEvent::WindowStateChange)
        QTimer::singleShot(0, this, &Window::returnToItsSize);
    QWidget::changeEvent(event);
}

void Window::resizeEvent(QResizeEvent *event)
{
    // Decided later: a new size may come before the state that explains it, and a maximized window
    // must keep the size it was given until it is no longer maximized.
    if (returnsToItsSize)
        QTimer::singleShot(0, this, &Window::returnToItsSize);
    QWidget::resizeEvent(event);
}

void Window::returnToItsSize()
{
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        showNormal();
        // Until the compositor takes the window back to its size, it holds it at the one it gave.
        leavingFullSize = true;
    } else if (size() == minimumSize()) {
        leavingFullSize = false;
    } else if (!leavingFullSize) {
        resize(minimumSize());
    }
}
