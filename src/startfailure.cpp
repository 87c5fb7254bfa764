// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "startfailure.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

QString askedPlatform;
StartFailure::AskedDisplay askedDisplay;
QtMessageHandler previousHandler = nullptr;

// Qt's words when no platform could start, and where it lists the platforms it has.
constexpr char noPlatform[] = "no Qt platform plugin could be initialized";
constexpr char availableMarker[] = "Available platform plugins are:";

QStringList availablePlatforms(const QString &message)
{
    const int at = message.indexOf(QLatin1String(availableMarker));
    if (at < 0)
        return {};
    QString list = message.mid(at + int(sizeof(availableMarker)) - 1).trimmed();
    if (list.endsWith('.'))
        list.chop(1);
    QStringList platforms;
    for (const QString &name : list.split(',', Qt::SkipEmptyParts))
        platforms << name.trimmed();
    return platforms;
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        previousHandler(type, context, message);
        return;
    }
    if (message.contains(QLatin1String(noPlatform)))
        StartFailure::end(StartFailure::explain(askedPlatform, availablePlatforms(message)));
    // A platform that Qt has but that cannot start here (eglfs without a display device) says why
    // in its own fatal message.
    std::fprintf(stderr, "%s\n", qPrintable(message));
    StartFailure::end(StartFailure::explain(askedPlatform, {}));
}

} // namespace

void StartFailure::catchPlatformFailure(int argc, char *argv[])
{
    // As Qt reads it: the last -platform (or --platform) on the command line, else the variable.
    // The X display likewise: -display (or --display), else DISPLAY.
    askedPlatform = qEnvironmentVariable("QT_QPA_PLATFORM");
    askedDisplay = {qEnvironmentVariable("DISPLAY"), false};
    for (int i = 1; i + 1 < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "-platform" || argument == "--platform")
            askedPlatform = QString::fromLocal8Bit(argv[++i]);
        else if (argument == "-display" || argument == "--display")
            askedDisplay = {QString::fromLocal8Bit(argv[++i]), true};
    }
    previousHandler = qInstallMessageHandler(handleMessage);
    limitStartTime(askedPlatform.section(':', 0, 0));
}

StartFailure::AskedDisplay StartFailure::display()
{
    return askedDisplay;
}

void StartFailure::platformStarted()
{
    liftStartTimeLimit();
    qInstallMessageHandler(previousHandler);
}

void StartFailure::end(const QString &why)
{
    tell(QStringLiteral("The game cannot open its window: ") + why);
    std::fflush(stderr);
    // Qt may be in the middle of making the application: nothing of it can be taken down in order.
    std::_Exit(1);
}

QString StartFailure::noWindowShell(const QString &wayland)
{
    return QStringLiteral("the Wayland compositor at WAYLAND_DISPLAY=%1 offers no shell for an application's window "
                          "(xdg-shell), as a compositor made to show one program full screen does.\nStart it on a "
                          "desktop's compositor, or on X11 (QT_QPA_PLATFORM=xcb).")
        .arg(wayland);
}

QString StartFailure::explain(const QString &platform, const QStringList &available)
{
    // A platform may carry options after a colon, and Qt may be given several to try in turn.
    const QString name = platform.section(':', 0, 0).section(';', 0, 0);
    if (!name.isEmpty() && !available.isEmpty() && !available.contains(name)) {
        return QStringLiteral("it was asked for the platform \"%1\" (with -platform or QT_QPA_PLATFORM), which Qt "
                              "does not have here; it has %2.\nLeave both out to play on the desktop.")
            .arg(name, available.join(QLatin1String(", ")));
    }
    return whatIsMissing(name, available);
}
