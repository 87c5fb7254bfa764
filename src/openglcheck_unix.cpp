// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "openglcheck.h"

#include <QString>

#include <sys/resource.h>

QString OpenGLCheck::driverAdvice()
{
    QString advice
        = QStringLiteral("On Debian, the package libgl1-mesa-dri brings a driver that draws without a graphics card.");
    // A limit on the process's memory keeps a driver that is installed from loading.
    rlimit memory{};
    if (getrlimit(RLIMIT_AS, &memory) == 0 && memory.rlim_cur != RLIM_INFINITY) {
        advice += QStringLiteral("\nThe game may take at most %1 MiB of memory here (ulimit -v), which may be too "
                                 "little for the driver: without the limit it may draw.")
                      .arg(memory.rlim_cur >> 20);
    }
    return advice;
}
