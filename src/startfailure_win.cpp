// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "startfailure.h"

#include "gameinfo.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

#include <windows.h>

namespace {

// The game's own folder, which Qt looks in for its platform.
QString programFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return QFileInfo(QString::fromWCharArray(path, int(length))).absolutePath();
}

} // namespace

void StartFailure::checkBeforeStart()
{
    // Qt would show its own box first, with the advice to reinstall, and abort once it is closed.
    const bool pluginsElsewhere
        = !qEnvironmentVariableIsEmpty("QT_PLUGIN_PATH") || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (pluginsElsewhere || QFileInfo::exists(programFolder() + QStringLiteral("/platforms/qwindows.dll")))
        return;
    end(whatIsMissing(QString(), QStringList()));
}

// Qt's platform for Windows connects to nothing that could keep it waiting.
void StartFailure::limitStartTime(const QString & /*platform*/) {}

void StartFailure::liftStartTimeLimit() {}

QString StartFailure::whatIsMissing(const QString &platform, const QStringList &available)
{
    if (available.isEmpty()) {
        return QStringLiteral("the folder platforms, with Qt's platform for Windows (qwindows.dll), is missing "
                              "beside the game in %1.\nThe game runs from its whole folder, as its zip or its "
                              "installer puts it.")
            .arg(QDir::toNativeSeparators(programFolder()));
    }
    return QStringLiteral("Qt's platform \"%1\" could not start here.")
        .arg(platform.isEmpty() ? QStringLiteral("windows") : platform);
}

void StartFailure::tell(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    // Where standard error is a pipe it is buffered, and the box waits for the player.
    std::fflush(stderr);
    // Started from Explorer, the game has no console: the player reads it in Windows' own box.
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(message.utf16()),
        reinterpret_cast<const wchar_t *>(QString::fromLatin1(GameInfo::title).utf16()), MB_OK | MB_ICONERROR);
}
