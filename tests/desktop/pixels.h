// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#ifndef PIXELS_H
#define PIXELS_H

#include <QRect>
#include <QString>

// What the checks tell apart in a window's pixels (0xRRGGBB, as an X server of depth 24 gives
// them): the labels' dark text and the light background of the window around the board.
inline bool isDark(unsigned long pixel)
{
    return ((pixel >> 16) & 0xff) < 0x80 && ((pixel >> 8) & 0xff) < 0x80 && (pixel & 0xff) < 0x80;
}

inline bool isLight(unsigned long pixel)
{
    return ((pixel >> 16) & 0xff) >= 0xc0 && ((pixel >> 8) & 0xff) >= 0xc0 && (pixel & 0xff) >= 0xc0;
}

// A rectangle as a failed check names it.
inline QString describe(const QRect &rect)
{
    return QStringLiteral("%1 x %2 at (%3, %4)").arg(rect.width()).arg(rect.height()).arg(rect.left()).arg(rect.top());
}

#endif // PIXELS_H
