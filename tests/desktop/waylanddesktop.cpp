// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

#include "gamecommand.h"

// After Qt's headers: Xlib's macros break them.
#include "waylanddesktop.h"

#include "pixels.h"
#include "processes.h"
#include "timelimit.h"

#include <csignal>

#include <unistd.h>

namespace {

// The user that sway runs as where the test runs as root, which sway refuses: nobody, whom every
// Debian system has.
constexpr uid_t nobody = 65534;

QJsonObject findNode(const QJsonObject &node, qint64 pid)
{
    if (qint64(node.value("pid").toDouble()) == pid)
        return node;
    for (const char *children : {"nodes", "floating_nodes"}) {
        const QJsonArray nodes = node.value(children).toArray();
        for (const auto &child : nodes) {
            QJsonObject found = findNode(child.toObject(), pid);
            if (!found.isEmpty())
                return found;
        }
    }
    return {};
}

} // namespace

WaylandDesktop::~WaylandDesktop()
{
    game.kill();
    game.waitForFinished();
    // mutter runs under dbus-run-session, which ends with it and takes its bus along; sway's
    // background program and the like end once their compositor has gone.
    const QList<qint64> helpers = childrenOf(compositor.processId());
    if (kind == Compositor::Mutter) {
        for (const qint64 helper : helpers)
            kill(pid_t(helper), SIGTERM);
    } else {
        compositor.terminate();
    }
    compositor.waitForFinished();
    QElapsedTimer waited;
    waited.start();
    for (const qint64 helper : helpers) {
        while (QFile::exists(QStringLiteral("/proc/%1").arg(helper)) && waited.elapsed() < 10000)
            QTest::qWait(50);
    }
}

bool WaylandDesktop::drawsTitleBars() const
{
    return kind == Compositor::KWin || kind == Compositor::Sway;
}

void WaylandDesktop::startCompositor()
{
    const QString folder = runtime.path();
    QProcessEnvironment environment = server.helperEnvironment();
    // The compositors keep their settings and caches under the home folder; these stay in the test's.
    for (const char *variable : {"XDG_RUNTIME_DIR", "HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        environment.insert(variable, folder);
    const QStringList size{"--width=640", "--height=560"};
    QString socket = "gridsnake";

    switch (kind) {
    case Compositor::Weston: {
        QVERIFY2(!QStandardPaths::findExecutable("weston").isEmpty(), "the test needs Weston (Debian: weston)");
        QFile config(folder + "/weston.ini");
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("[core]\nidle-time=0\n[shell]\npanel-position=none\nbackground-color=0xff404040\n"
                     "background-image=/nonexistent\n");
        config.close();
        compositor.setProgram("weston");
        compositor.setArguments(
            QStringList{"--config=" + config.fileName(), "--backend=x11-backend.so", "--socket=" + socket} + size);
        break;
    }
    case Compositor::Mutter:
        QVERIFY2(!QStandardPaths::findExecutable("mutter").isEmpty()
                && !QStandardPaths::findExecutable("dbus-run-session").isEmpty(),
            "the test needs mutter and a D-Bus session (Debian: mutter dbus-daemon)");
        environment.insert("MUTTER_DEBUG_DUMMY_MODE_SPECS", "640x560");
        environment.insert("GSETTINGS_BACKEND", "memory");
        compositor.setProgram("dbus-run-session");
        compositor.setArguments({"--", "mutter", "--wayland", "--nested", "--no-x11", "--wayland-display=" + socket});
        break;
    case Compositor::KWin: {
        const QString kwin = QStandardPaths::findExecutable("kwin_wayland");
        QVERIFY2(!kwin.isEmpty(), "the test needs KWin (Debian: kwin-wayland kwin-style-breeze)");
        // The installed program carries a file capability, which a process that may not hold it
        // (as in a container) cannot execute; a copy carries none.
        const QString copy = folder + "/kwin_wayland";
        QVERIFY(QFile::copy(kwin, copy));
        environment.remove("QT_QPA_PLATFORM");
        // The game's desktop entry and icon where the package installs them: KWin finds the
        // window's icon by its app_id.
        const QString share = folder + "/share";
        QVERIFY(QDir().mkpath(share + "/applications") && QDir().mkpath(share + "/icons/hicolor/scalable/apps"));
        QVERIFY(QFile::copy(SNAKE_DATA_DIR "/org.snakegame.gridsnake.desktop",
            share + "/applications/org.snakegame.gridsnake.desktop"));
        QVERIFY(QFile::copy(SNAKE_DATA_DIR "/org.snakegame.gridsnake.svg",
            share + "/icons/hicolor/scalable/apps/org.snakegame.gridsnake.svg"));
        environment.insert("XDG_DATA_DIRS", share + ":/usr/local/share:/usr/share");
        compositor.setProgram(copy);
        compositor.setArguments(
            QStringList{"--x11-display=" + server.environment().value("DISPLAY"), "--socket=" + socket,
                "--no-lockscreen", "--no-global-shortcuts", "--no-kactivities"}
            + size);
        break;
    }
    case Compositor::Sway: {
        QVERIFY2(!QStandardPaths::findExecutable("sway").isEmpty(), "the test needs sway (Debian: sway)");
        QFile config(folder + "/sway.config");
        QVERIFY(config.open(QIODevice::WriteOnly));
        // Its own default keys for these.
        config.write("output * mode 640x560 bg #404040 solid_color\n"
                     "xwayland disable\n"
                     "set $mod Mod4\n"
                     "bindsym $mod+f fullscreen toggle\n"
                     "bindsym $mod+Shift+space floating toggle\n"
                     "bindsym $mod+Shift+q kill\n");
        config.close();
        environment.insert("WLR_BACKENDS", "x11");
        environment.insert("WLR_RENDERER", "pixman");
        if (geteuid() == 0) {
            QVERIFY(chown(QFile::encodeName(folder).constData(), nobody, nobody) == 0);
            compositor.setProgram("setpriv");
            compositor.setArguments({"--reuid=" + QString::number(nobody), "--regid=" + QString::number(nobody),
                "--clear-groups", "sway", "--config", config.fileName()});
        } else {
            compositor.setProgram("sway");
            compositor.setArguments({"--config", config.fileName()});
        }
        // sway names its socket itself.
        socket.clear();
        break;
    }
    }

    // The pointer is not on the output as it appears, so that it enters where the compositor sees it.
    server.movePointer(outside);
    compositor.setProcessEnvironment(environment);
    compositor.start();
    QVERIFY(compositor.waitForStarted());
    const auto listening = [&] {
        if (socket.isEmpty()) {
            const QStringList sockets = QDir(folder).entryList({"wayland-?"}, QDir::System);
            if (!sockets.isEmpty())
                socket = sockets.first();
        }
        return !socket.isEmpty() && QFile::exists(folder + '/' + socket);
    };
    QTRY_VERIFY_WITH_TIMEOUT(listening() && server.viewableWindows().size() == 1, 20000);
    waylandSocket = folder + '/' + socket;
}

void WaylandDesktop::start(Compositor compositorKind)
{
    kind = compositorKind;
    QVERIFY2(server.isOpen(), "could not start Xvfb and connect to it");
    QVERIFY(runtime.isValid() && gameRuntime.isValid());
    startCompositor();
    if (QTest::currentTestFailed())
        return;
    output = server.viewableWindows().first();

    QProcessEnvironment environment = server.environment();
    environment.remove("DISPLAY");
    environment.insert("XDG_RUNTIME_DIR", gameRuntime.path());
    environment.insert("QT_QPA_PLATFORM", "wayland");
    environment.insert("WAYLAND_DISPLAY", waylandSocket);
    game.setProcessEnvironment(environment);
    game.setProcessChannelMode(QProcess::ForwardedChannels);
    game.start(builtGame(), QStringList());
    QVERIFY(game.waitForStarted());
    pointAt(corner);
    QTRY_VERIFY_WITH_TIMEOUT((board = server.findBoard(output)).isValid(), timeLimit(20000));
    // Anything done to the window waits until the compositor's opening animation is over.
    QTest::qWait(1000);
    locateWindow();
}

void WaylandDesktop::locateWindow()
{
    board = server.findBoard(output);
    QVERIFY(board.isValid());

    // The window is the light area around the board: its own background, and the title bar.
    const XImagePointer image = server.grab(output);
    QVERIFY(image);
    const auto isWindow = [&](int x, int y) { return isLight(XGetPixel(image.get(), x, y)); };
    // A row of the title bar is mostly light, around its text and buttons.
    const auto isWindowRow = [&](int y) {
        int light = 0;
        for (int x = board.left(); x <= board.right(); ++x)
            light += isWindow(x, y) ? 1 : 0;
        return light > board.width() / 2;
    };
    int top = board.top();
    while (top > 0 && isWindowRow(top - 1))
        --top;
    int right = board.right();
    while (right + 1 < image->width && isWindow(right + 1, board.center().y()))
        ++right;
    titleMiddle = top + 12;
    windowRight = right;
}

void WaylandDesktop::pointAt(const QPoint &point) const
{
    server.movePointer(outside);
    server.movePointer(point);
    QTest::qWait(300);
}

QJsonObject WaylandDesktop::swayWindow() const
{
    const QStringList sockets = QDir(runtime.path()).entryList({"sway-ipc.*.sock"}, QDir::System);
    if (sockets.isEmpty())
        return {};
    QProcess swaymsg;
    swaymsg.start("swaymsg", {"--socket", runtime.filePath(sockets.first()), "--raw", "--type", "get_tree"});
    if (!swaymsg.waitForFinished(10000))
        return {};
    return findNode(QJsonDocument::fromJson(swaymsg.readAllStandardOutput()).object(), game.processId());
}

double WaylandDesktop::gameSeconds() const
{
    return processorSeconds(game.processId());
}

double WaylandDesktop::compositorSeconds() const
{
    return processorSecondsWithChildren(compositor.processId());
}
