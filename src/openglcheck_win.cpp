// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "openglcheck.h"

#include <QString>

// Follows the reason in reportUnusable's message on a new line, so "it" here is the OpenGL that
// the message asks for.
QString OpenGLCheck::driverAdvice()
{
    return QStringLiteral("The graphics card's own driver, from its maker or from Windows Update, brings it. "
                          "Without one the game draws in software with opengl32sw.dll from its folder, "
                          "which is missing or cannot run here.");
}
