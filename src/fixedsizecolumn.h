// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#ifndef FIXEDSIZECOLUMN_H
#define FIXEDSIZECOLUMN_H

#include <QVBoxLayout>

class QRect;
class QWidget;

// The window's column of labels and board, laid out at the window's own fixed size. A tiling
// Wayland compositor can give the window more room, which Qt 6.8 takes whatever the window's size
// limits, and another program can squeeze it: the column then sits in the middle of it, never
// stretched or squeezed. On Qt 6 a board squeezed to no room stays black once it has its room back.
class FixedSizeColumn : public QVBoxLayout
{
public:
    explicit FixedSizeColumn(QWidget *window);

    void setGeometry(const QRect &rect) override;
};

#endif // FIXEDSIZECOLUMN_H
