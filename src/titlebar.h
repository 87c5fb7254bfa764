// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#ifndef TITLEBAR_H
#define TITLEBAR_H

#include <QLabel>
#include <QToolButton>
#include <QWidget>

class QMouseEvent;

// The title bar a window draws for itself where the compositor leaves that to the program. It
// offers what the fixed-size game window can do: move, minimize and close.
class TitleBar : public QWidget
{
public:
    explicit TitleBar(QWidget *window);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel title;
    QToolButton minimizeButton;
    QToolButton closeButton;
};

#endif // TITLEBAR_H
