// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "openglcheck.h"

#include <QString>

// Supplies the browser's wording of the advice that whyNotUsable() and the board's shader failure
// append to their reason.
QString OpenGLCheck::driverAdvice()
{
    return QStringLiteral("The browser gives the page no WebGL to draw with: turn on its hardware (graphics) "
                          "acceleration in its settings, or play in another browser.");
}
