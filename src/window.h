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
    void resizeEvent(QResizeEvent *event) override;

private:
    void returnToItsSize();

    OpenGLWidget openGLWidget;
    QLabel scoreLabel;
    QLabel livesLabel;
    bool returnsToItsSize = false;
    bool leavingFullSize = false;
};

#endif // WINDOW_H
