// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#ifndef OPENGLCHECK_H
#define OPENGLCHECK_H

#include <QString>

class QSize;

// Whether the game can draw here, and what the player is told when it cannot.
namespace OpenGLCheck {

// Why the board of a window of WINDOWSIZE (in the desktop's own pixels) could not be shown here,
// with what would show it, or nothing where it can: without an OpenGL context it would stay black,
// and Qt 6 would crash.
QString whyNotUsable(const QSize &windowSize);

// Tells the player, on standard error and where a screen can show it in a dialog, that the game
// cannot draw here, and WHY.
void reportUnusable(const QString &why);

// What brings a working OpenGL on this platform.
QString driverAdvice();

} // namespace OpenGLCheck

#endif // OPENGLCHECK_H
