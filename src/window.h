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
    // On Wayland, where the compositor may give the window any size.
    bool returnsToItsSize = false;
    // Asked to leave maximized or full screen, and not yet given its own size back.
    bool leavingFullSize = false;
};

#endif // WINDOW_H
