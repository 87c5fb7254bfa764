#ifndef WINDOW_H
#define WINDOW_H

#include "openglwidget.h"

#include <QLabel>
#include <QWidget>

class Window : public QWidget
{
public:
    Window();

protected:
    void changeEvent(QEvent *event) override;

private:
    OpenGLWidget openGLWidget;
    QLabel scoreLabel;
    QLabel livesLabel;
    bool returnsToItsSize = false;
};

#endif // WINDOW_H
