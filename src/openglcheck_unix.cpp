// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "openglcheck.h"

#include <QString>

QString OpenGLCheck::driverAdvice()
{
    return QStringLiteral("On Debian, the package libgl1-mesa-dri brings a driver that draws without a graphics card.");
}
