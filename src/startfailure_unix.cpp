// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "startfailure.h"

#include "decorationprobe.h"

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// Words the reason for a failed start from the platform asked for and the environment variables
// that name a display; nothing here tries a connection itself. The check before the start does
// nothing, so the explanation is made only once Qt's fatal message has come, and it goes to
// standard error alone.
constexpr char desktopAdvice[] = "Start it on a graphical desktop (X11 or Wayland), or over ssh with X forwarding "
                                 "(ssh -X).";

// Whether a program (an X server, a Wayland compositor) takes connections at the local socket PATH.
bool listensAt(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (name.isEmpty() || std::size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the socket API takes any address.
    const bool connected = ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    ::close(socket);
    return connected;
}

// Whether an X server runs at a local display such as ":1" or ":1.0" (one over the network cannot
// be told from here).
bool xServerRunsAt(const QString &display)
{
    return display.startsWith(':') && listensAt(QStringLiteral("/tmp/.X11-unix/X") + display.mid(1).section('.', 0, 0));
}

// The socket of the compositor that WAYLAND_DISPLAY names: by its path, or in the session's runtime
// folder, which XDG_RUNTIME_DIR names; empty where that is unset, as after su or sudo.
QString compositorSocket(const QString &wayland)
{
    if (wayland.startsWith('/'))
        return wayland;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.startsWith('/') ? runtime + QLatin1Char('/') + wayland : QString();
}

bool compositorRunsAt(const QString &wayland)
{
    return listensAt(compositorSocket(wayland));
}

QString noRuntimeFolder(const QString &wayland)
{
    return QStringLiteral("WAYLAND_DISPLAY=%1 names a compositor in the session's runtime folder, but XDG_RUNTIME_DIR, "
                          "which names that folder, is not set (as after su or sudo).\nSet XDG_RUNTIME_DIR to the "
                          "session's (/run/user/ and the user's number), or WAYLAND_DISPLAY to the compositor's path.")
        .arg(wayland);
}

constexpr char runningDisplayAdvice[]
    = "Start it on a desktop that is running, or name one that is with DISPLAY or -display.";

// The X display asked for, as the player named it.
QString askedDisplayName()
{
    const StartFailure::AskedDisplay display = StartFailure::display();
    return display.onCommandLine ? QStringLiteral("%1 (asked for with -display)").arg(display.name)
                                 : QStringLiteral("DISPLAY=%1").arg(display.name);
}

QString noXServer()
{
    const StartFailure::AskedDisplay display = StartFailure::display();
    if (!display.name.isEmpty()) {
        const QString where = askedDisplayName();
        if (xServerRunsAt(display.name)) {
            return QStringLiteral("the X server at %1 refused the game: it lets in only the programs that hold its "
                                  "cookie.\nThe cookie is in the file that XAUTHORITY names (~/.Xauthority where it "
                                  "is unset), and `xauth list` shows what that file holds: start the game from the "
                                  "desktop's own session, or set XAUTHORITY to the desktop's file.")
                .arg(where);
        }
        return QStringLiteral("no X server answers at %1.\n").arg(where) + QLatin1String(runningDisplayAdvice);
    }
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!wayland.isEmpty() && compositorRunsAt(wayland) && !compositorShowsWindows())
        return StartFailure::noWindowShell(wayland);
    if (!wayland.isEmpty() && compositorRunsAt(wayland)) {
        return QStringLiteral("there is no X server (DISPLAY is not set).\nOn the Wayland desktop at "
                              "WAYLAND_DISPLAY=%1, QT_QPA_PLATFORM=wayland plays.")
            .arg(wayland);
    }
    if (!wayland.isEmpty() && compositorSocket(wayland).isEmpty())
        return QStringLiteral("there is no X server (DISPLAY is not set), and ") + noRuntimeFolder(wayland);
    if (!wayland.isEmpty()) {
        return QStringLiteral("there is no X server (DISPLAY is not set), and no Wayland compositor answers at "
                              "WAYLAND_DISPLAY=%1.\n")
                   .arg(wayland)
            + QLatin1String(desktopAdvice);
    }
    return QStringLiteral("there is no graphical desktop here: neither DISPLAY (X11) nor WAYLAND_DISPLAY (Wayland) "
                          "is set.\n")
        + QLatin1String(desktopAdvice);
}

// The files the game keeps open at once: some 16 with Mesa's software renderer, more with a
// graphics card's driver. With fewer, GLib aborts the game or Qt draws nothing.
constexpr rlim_t filesNeeded = 64;

// How long Qt's platform may take to connect: a display answers at once, even over a slow network.
constexpr unsigned int startLimitSeconds = 20;

// Said from a signal handler, which may only write what is ready.
QByteArray notAnswering;

void endNotAnswering(int /*signal*/)
{
    [[maybe_unused]] const ssize_t written
        = ::write(STDERR_FILENO, notAnswering.constData(), std::size_t(notAnswering.size()));
    ::_exit(1);
}

} // namespace

void StartFailure::limitStartTime(const QString &platform)
{
    QString why;
    // With no X display named, the one connection that can wait is the compositor's: Qt 6 tries
    // Wayland where DISPLAY is unset, and the game asks the compositor what it offers.
    const bool onWayland
        = platform.startsWith(QLatin1String("wayland")) || (platform.isEmpty() && display().name.isEmpty());
    if (onWayland) {
        why = QStringLiteral("the Wayland compositor at WAYLAND_DISPLAY=%1 took the connection but has not answered "
                             "in %2 seconds.\n")
                  .arg(qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0")))
                  .arg(startLimitSeconds)
            + QLatin1String(desktopAdvice);
    } else if (platform.isEmpty() || platform == QLatin1String("xcb")) {
        why = QStringLiteral("the X server at %1 took the connection but has not answered in %2 seconds.\n")
                  .arg(askedDisplayName())
                  .arg(startLimitSeconds)
            + QLatin1String(runningDisplayAdvice);
    } else {
        why = QStringLiteral("Qt's platform \"%1\" has not started in %2 seconds.\n")
                  .arg(platform)
                  .arg(startLimitSeconds)
            + QLatin1String(desktopAdvice);
    }
    notAnswering = (QStringLiteral("The game cannot open its window: ") + why + QLatin1Char('\n')).toLocal8Bit();
    std::signal(SIGALRM, endNotAnswering);
    alarm(startLimitSeconds);
}

void StartFailure::liftStartTimeLimit()
{
    alarm(0);
    std::signal(SIGALRM, SIG_DFL);
}

QString StartFailure::whatIsMissing(const QString &platform, const QStringList & /*available*/)
{
    if (platform.isEmpty() || platform == QLatin1String("xcb"))
        return noXServer();
    if (platform.startsWith(QLatin1String("wayland"))) {
        const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
        // Qt 6 gives up its Wayland platform where the compositor offers no shell for a window.
        if (compositorRunsAt(wayland) && !compositorShowsWindows())
            return StartFailure::noWindowShell(wayland);
        if (compositorSocket(wayland).isEmpty())
            return noRuntimeFolder(wayland);
        return QStringLiteral("no Wayland compositor answers at WAYLAND_DISPLAY=%1.\n").arg(wayland)
            + QLatin1String(desktopAdvice);
    }
    return QStringLiteral("Qt's platform \"%1\" could not start here (Qt says why above).\n").arg(platform)
        + QLatin1String(desktopAdvice);
}

void StartFailure::checkBeforeStart()
{
    // Only Qt can tell whether a display answers: its fatal message comes to the handler. The
    // limit on open files is the game's own, up to the hard limit.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur >= filesNeeded)
        return;
    const rlim_t allowed = files.rlim_cur;
    files.rlim_cur = filesNeeded;
    if (files.rlim_max >= filesNeeded && setrlimit(RLIMIT_NOFILE, &files) == 0)
        return;
    end(QStringLiteral("it may keep at most %1 files open at once here (ulimit -n), and it needs %2.\nStart it "
                       "where the limit is higher: ulimit -n %2 raises it where the hard limit (ulimit -Hn) allows.")
            .arg(allowed)
            .arg(filesNeeded));
}

void StartFailure::tell(const QString &message)
{
    // Without a platform there is no screen to show a dialog on.
    std::fprintf(stderr, "%s\n", qPrintable(message));
}
