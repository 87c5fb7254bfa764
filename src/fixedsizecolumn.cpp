// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "fixedsizecolumn.h"

#include <QRect>
#include <QWidget>

// Keeps the layout at the window's maximum size less its margins, centred in whatever rectangle Qt
// passes.
FixedSizeColumn::FixedSizeColumn(QWidget *window)
    : QVBoxLayout(window)
{}

void FixedSizeColumn::setGeometry(const QRect &rect)
{
    const QWidget *window = parentWidget();
    QRect area = rect;
    area.setSize(window->maximumSize().shrunkBy(window->contentsMargins()));
    // setSize() keeps the top left corner, so without this the column would sit in the corner of a
    // larger window.
    area.moveCenter(rect.center());
    QVBoxLayout::setGeometry(area);
}
