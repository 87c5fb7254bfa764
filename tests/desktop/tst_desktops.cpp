// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include <QByteArrayList>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "gamecommand.h"
#include "pixels.h"
#include "timelimit.h"
#include "xserver.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <optional>

namespace {

const QSize windowSize(239, 268);

// Where the window's parts lie, in device pixels.
struct Layout
{
    QSize window;
    QRect board;
    // The dark pixels of the label row: the text of both labels.
    QRect labelInk;
};

// A socket that takes connections and never answers, as a display server that hangs.
class SilentSocket
{
public:
    SilentSocket() = default;
    ~SilentSocket()
    {
        if (socket >= 0)
            ::close(socket);
        if (!boundPath.isEmpty())
            ::unlink(boundPath.constData());
    }
    Q_DISABLE_COPY(SilentSocket)

    // Listens at PATH, unless it listens already or the path is taken.
    bool listenAt(const QByteArray &path)
    {
        if (socket < 0)
            socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        if (socket < 0 || !boundPath.isEmpty() || std::size_t(path.size()) >= sizeof(address.sun_path))
            return false;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the socket API takes any address.
        if (::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0
            || ::listen(socket, 4) != 0)
            return false;
        boundPath = path;
        return true;
    }

    // Listens at the first free X display's socket from :4300 on, and names the display; empty
    // where none was free.
    QString listenAtAnXDisplay()
    {
        // Made as the X servers make it, where none has run yet.
        if (::mkdir("/tmp/.X11-unix", 01777) == 0)
            ::chmod("/tmp/.X11-unix", 01777);
        for (int number = 4300; number < 4400; ++number) {
            if (listenAt("/tmp/.X11-unix/X" + QByteArray::number(number)))
                return ':' + QString::number(number);
        }
        return {};
    }

private:
    int socket = -1;
    QByteArray boundPath;
};

bool near(const QRect &actual, const QRect &expected, int slack)
{
    return qAbs(actual.left() - expected.left()) <= slack && qAbs(actual.top() - expected.top()) <= slack
        && qAbs(actual.right() - expected.right()) <= slack && qAbs(actual.bottom() - expected.bottom()) <= slack;
}

} // namespace

// Starts the built game on X servers that stand for other desktops than the usual one.
class TestDesktops : public QObject
{
    Q_OBJECT

private slots:
    void theWholeWindowScalesOnAHighDpiScreen_data();
    void theWholeWindowScalesOnAHighDpiScreen();
    void withoutUsableOpenGLTheGameSaysSoAndEnds_data();
    void withoutUsableOpenGLTheGameSaysSoAndEnds();
    void whereNoOneSeesADialogTheGamePlaysOrEndsAtOnce_data();
    void whereNoOneSeesADialogTheGamePlaysOrEndsAtOnce();
    void theHelpAndTheVersionNeedNoDisplay_data();
    void theHelpAndTheVersionNeedNoDisplay();
    void whereNoWindowCanOpenTheGameSaysWhyAndEnds_data();
    void whereNoWindowCanOpenTheGameSaysWhyAndEnds();
    void withoutItsPlatformFolderTheWindowsGameSaysSoAndEnds();
    void onX11TheWindowIsKnownByItsDesktopEntry();
    void theBoardShowsOnAScreenOfEveryDepth_data();
    void theBoardShowsOnAScreenOfEveryDepth();
    void theBoardShowsAgainAfterTheWindowHadNoRoom();
    void aScaleOutOfRangePlaysUnscaledOrSaysWhy_data();
    void aScaleOutOfRangePlaysUnscaledOrSaysWhy();
    void withNoFontTheGamePlaysAndSaysWhyTheLabelsAreBlank();
    void withFewOpenFilesAllowedTheGameRaisesItsLimitOrSaysWhy_data();
    void withFewOpenFilesAllowedTheGameRaisesItsLimitOrSaysWhy();
    void whenItsXServerGoesAwayTheGameEndsWithStatusOne();

private:
    static void measureAt(int dpi, Layout &layout);

    QTemporaryDir noDrivers;
};

void TestDesktops::measureAt(int dpi, Layout &layout)
{
    XServer server(dpi);
    QVERIFY2(server.isOpen(), "could not start Xvfb and connect to it");
    QProcess game;
    game.setProcessChannelMode(QProcess::ForwardedChannels);
    const ::Window window = server.startAndFindWindow(game, gameCommand());
    QVERIFY2(window, "the game's window did not appear");
    QTRY_VERIFY_WITH_TIMEOUT((layout.board = server.findBoard(window)).isValid(), timeLimit(10000));
    const XImagePointer image = server.grab(window);
    QVERIFY(image);
    layout.window = QSize(image->width, image->height);
    for (int y = 0; y < layout.board.top(); ++y) {
        for (int x = 0; x < image->width; ++x) {
            if (isDark(XGetPixel(image.get(), x, y)))
                layout.labelInk |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY2(!layout.labelInk.isEmpty(), "the labels show no text");
    game.kill();
    game.waitForFinished();
}

void TestDesktops::theWholeWindowScalesOnAHighDpiScreen_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<qreal>("scale");

    // Qt 5 rounds the scale to a whole number, as the Windows build does; Qt 6 keeps it.
    const bool rounded = QT_VERSION < QT_VERSION_CHECK(6, 0, 0) || gameRunsThroughALauncher();
    QTest::newRow("150 %") << 144 << (rounded ? 2.0 : 1.5);
    QTest::newRow("200 %") << 192 << 2.0;
}

void TestDesktops::theWholeWindowScalesOnAHighDpiScreen()
{
    QFETCH(int, dpi);
    QFETCH(qreal, scale);

    Layout normal;
    measureAt(96, normal);
    if (QTest::currentTestFailed())
        return;
    Layout scaled;
    measureAt(dpi, scaled);
    if (QTest::currentTestFailed())
        return;

    const auto times = [scale](const QRect &rect) {
        return QRect((QPointF(rect.topLeft()) * scale).toPoint(), (QSizeF(rect.size()) * scale).toSize());
    };
    QCOMPARE(normal.window, windowSize);
    QCOMPARE(scaled.window, (QSizeF(windowSize) * scale).toSize());
    // At a fractional scale each edge is rounded on its own.
    QVERIFY2(normal.board.width() == normal.board.height(), qPrintable(describe(normal.board)));
    QVERIFY2(qAbs(scaled.board.width() - scaled.board.height()) <= 1, qPrintable(describe(scaled.board)));
    QVERIFY2(near(scaled.board, times(normal.board), 2), qPrintable(describe(scaled.board)));
    // Text cut short by the window's edge would end far left of where the scaled font ends.
    QVERIFY2(near(scaled.labelInk, times(normal.labelInk), 6),
        qPrintable(describe(scaled.labelInk) + " instead of about " + describe(times(normal.labelInk))));
}

void TestDesktops::withoutUsableOpenGLTheGameSaysSoAndEnds_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("glx");
    QTest::addColumn<QByteArray>("advice");

    if (gameRunsThroughALauncher()) {
        // A PC whose driver has no OpenGL, and whose software OpenGL beside the game is gone.
        QTest::newRow("no driver and no software OpenGL")
            << QStringList{"WINEQT_OPENGL_DLL=missing.dll"} << false << QByteArray("graphics card's own driver");
        return;
    }
    QVERIFY(noDrivers.isValid());
    // Older Mesa loads its drivers from files in a folder; newer Mesa has them built in and picks
    // one by name.
    QTest::newRow("no driver to load") << QStringList{"LIBGL_DRIVERS_PATH=" + noDrivers.path(),
        "GALLIUM_DRIVER=nonexistent"} << true
                                       << QByteArray("libgl1-mesa-dri");
    QTest::newRow("OpenGL without shaders") << QStringList{"MESA_GL_VERSION_OVERRIDE=1.5",
        "MESA_EXTENSION_OVERRIDE=-GL_ARB_shader_objects -GL_ARB_vertex_shader -GL_ARB_fragment_shader"}
                                            << true << QByteArray("libgl1-mesa-dri");
}

void TestDesktops::withoutUsableOpenGLTheGameSaysSoAndEnds()
{
    QFETCH(QStringList, environment);
    QFETCH(bool, glx);
    QFETCH(QByteArray, advice);

    XServer server(0, glx ? QStringList{} : QStringList{"GLX"});
    QVERIFY2(server.isOpen(), "could not start Xvfb and connect to it");
    QProcessEnvironment variables = server.environment();
    for (const QString &variable : environment)
        variables.insert(variable.section('=', 0, 0), variable.section('=', 1));
    QProcess game;
    game.setProcessEnvironment(variables);
    startGame(game);
    QVERIFY(game.waitForStarted());

    // The message is the only window left: the board that cannot draw is not shown.
    ::Window dialog = 0;
    QTRY_VERIFY2_WITH_TIMEOUT(
        [&] {
            dialog = server.findWindow(game.processId());
            XWindowAttributes attributes;
            return dialog && XGetWindowAttributes(server.display(), dialog, &attributes)
                && QSize(attributes.width, attributes.height) != windowSize;
        }(),
        "no message window appeared", timeLimit(20000));
    QByteArray errors;
    QTRY_VERIFY2_WITH_TIMEOUT((errors += game.readAllStandardError()).contains("needs OpenGL 2.0 or OpenGL ES 2.0"),
        errors.constData(), timeLimit(5000));
    QVERIFY2(errors.contains(advice), errors.constData());

    server.closeWindow(dialog);
    QVERIFY2(game.waitForFinished(timeLimit(10000)), "the game kept running after its message was closed");
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QVERIFY(game.exitCode() != 0);
}

void TestDesktops::whereNoOneSeesADialogTheGamePlaysOrEndsAtOnce_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("onADisplay");
    QTest::addColumn<bool>("mayPlay");

    // Qt's platforms for machines without a screen: without a display neither has OpenGL. On a
    // display, Qt 5's offscreen platform draws with the display's OpenGL; Qt 6's cannot show an
    // OpenGL widget.
    QTest::newRow("minimal") << "minimal" << false << false;
    QTest::newRow("offscreen without a display") << "offscreen" << false << false;
    QTest::newRow("offscreen on a display") << "offscreen" << true << true;
    // A VNC server's screen, which no one may be watching, and which has no OpenGL.
    QTest::newRow("vnc") << "vnc:port=5942" << false << false;
}

void TestDesktops::whereNoOneSeesADialogTheGamePlaysOrEndsAtOnce()
{
    QFETCH(QString, platform);
    QFETCH(bool, onADisplay);
    QFETCH(bool, mayPlay);
    if (gameRunsThroughALauncher())
        QSKIP("the Windows build ships only the platform of Windows' desktop");

    std::optional<XServer> server;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    if (onADisplay) {
        server.emplace();
        QVERIFY2(server->isOpen(), "could not start Xvfb and connect to it");
        variables = server->environment();
    }
    variables.remove("DISPLAY");
    variables.remove("WAYLAND_DISPLAY");
    if (server)
        variables.insert("DISPLAY", DisplayString(server->display()));
    variables.insert("QT_QPA_PLATFORM", platform);
    QProcess game;
    game.setProcessEnvironment(variables);
    startGame(game);
    QVERIFY(game.waitForStarted());

    // Still running after a few seconds, it plays: a board that failed would have crashed it by then.
    const bool ended = game.waitForFinished(timeLimit(5000));
    if (!ended && mayPlay) {
        game.kill();
        game.waitForFinished();
        return;
    }
    QVERIFY2(ended, "the game neither played nor ended");
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.exitCode(), 1);
    const QByteArray errors = game.readAllStandardError();
    QVERIFY2(errors.contains("needs OpenGL 2.0 or OpenGL ES 2.0"), errors.constData());
    // The platform is what lacks OpenGL, not the machine's drivers.
    QVERIFY2(errors.contains("The desktop's platforms can"), errors.constData());
    QVERIFY2(!errors.contains("libgl1-mesa-dri"), errors.constData());
}

void TestDesktops::theHelpAndTheVersionNeedNoDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArrayList>("shown");

    const QByteArrayList version{"gridsnake " SNAKE_VERSION "\n"};
    const QByteArrayList help{"Usage: gridsnake [OPTION...]\n", "--version", "-platform NAME", "-display DISPLAY"};
    QTest::newRow("--version") << QStringList{"--version"} << version;
    QTest::newRow("-v") << QStringList{"-v"} << version;
    QTest::newRow("--help") << QStringList{"--help"} << help;
    QTest::newRow("-h after a Qt option") << QStringList{"-platform", "xcb", "-h"} << help;
}

void TestDesktops::theHelpAndTheVersionNeedNoDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArrayList, shown);

    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        variables.remove(variable);
    // Wine started with no display keeps its desktop without one for the programs after it, whose
    // windows then never show: the Windows game gets an X server, as on Windows there is always a
    // desktop.
    std::optional<XServer> server;
    if (gameRunsThroughALauncher()) {
        server.emplace();
        QVERIFY2(server->isOpen(), "could not start Xvfb and connect to it");
        variables.insert("DISPLAY", DisplayString(server->display()));
    }
    QProcess game;
    game.setProcessEnvironment(variables);
    startGame(game, arguments);
    QVERIFY(game.waitForStarted());
    // The first program under Wine makes its prefix, which takes a while.
    QVERIFY2(game.waitForFinished(timeLimit(60000)), "the game did not end");
    // On Windows each line ends with a carriage return too.
    const QByteArray output = game.readAllStandardOutput().replace("\r\n", "\n");
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.exitCode(), 0);
    QVERIFY2(output.startsWith(shown.first()), output.constData());
    for (const QByteArray &text : shown)
        QVERIFY2(output.contains(text), output.constData());
    // Wine may speak on standard error of its own.
    if (!gameRunsThroughALauncher())
        QCOMPARE(game.readAllStandardError(), QByteArray());
}

void TestDesktops::whereNoWindowCanOpenTheGameSaysWhyAndEnds_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("missing");

    // Each variable the game might find a desktop by, left out unless the row sets it. SERVER is
    // the X server that DISPLAY names: none, one that answers, one that refuses the game (it lets
    // in only the programs that hold its cookie), or a socket that takes the connection and says
    // nothing, as a server that hangs; or such a socket at WAYLAND_DISPLAY, as a compositor that
    // hangs; or a Weston that shows one program full screen.
    QTest::newRow("no desktop at all") << QString() << QStringList() << QStringList()
                                       << QByteArray("neither DISPLAY (X11) nor WAYLAND_DISPLAY (Wayland) is set");
    QTest::newRow("a display nobody answers") << QString() << QStringList{"DISPLAY=:4242"} << QStringList()
                                              << QByteArray("no X server answers at DISPLAY=:4242");
    QTest::newRow("a display that refuses the game")
        << "refusing" << QStringList{"XAUTHORITY=/nonexistent/.Xauthority"} << QStringList()
        << QByteArray("refused the game: it lets in only the programs that hold its cookie");
    QTest::newRow("a display that takes the connection and never answers")
        << "silent X server" << QStringList() << QStringList()
        << QByteArray("took the connection but has not answered in 20 seconds");
    // Where DISPLAY is unset, Qt 6 connects to the compositor, and with Qt 5 the game asks it what it
    // offers: either waits on it.
    QTest::newRow("a compositor that takes the connection and never answers, without DISPLAY")
        << "silent compositor" << QStringList{"WAYLAND_DISPLAY=gridsnake-silent"} << QStringList()
        << QByteArray("the Wayland compositor at WAYLAND_DISPLAY=gridsnake-silent took the connection but has not "
                      "answered in 20 seconds");
    QTest::newRow("-display naming none where DISPLAY names one")
        << "answering" << QStringList() << QStringList{"-display", ":4243"}
        << QByteArray("no X server answers at :4243 (asked for with -display)");
    QTest::newRow("a platform Qt does not have")
        << QString() << QStringList{"DISPLAY=:4242"} << QStringList{"-platform", "bogus"}
        << QByteArray("the platform \"bogus\"");
    QTest::newRow("Wayland without a compositor")
        << QString() << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=gridsnake-nobody"} << QStringList()
        << QByteArray("no Wayland compositor answers at WAYLAND_DISPLAY=gridsnake-nobody");
    QTest::newRow("WAYLAND_DISPLAY naming no compositor, without DISPLAY")
        << QString() << QStringList{"WAYLAND_DISPLAY=gridsnake-nobody"} << QStringList()
        << QByteArray("and no Wayland compositor answers at WAYLAND_DISPLAY=gridsnake-nobody");
    // As after su or sudo on a Wayland desktop: the compositor's name means nothing without the
    // runtime folder.
    QTest::newRow("WAYLAND_DISPLAY without XDG_RUNTIME_DIR")
        << QString() << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=gridsnake-nobody", "XDG_RUNTIME_DIR="}
        << QStringList() << QByteArray("but XDG_RUNTIME_DIR, which names that folder, is not set");
    QTest::newRow("WAYLAND_DISPLAY without XDG_RUNTIME_DIR or DISPLAY")
        << QString() << QStringList{"WAYLAND_DISPLAY=gridsnake-nobody", "XDG_RUNTIME_DIR="} << QStringList()
        << QByteArray("(DISPLAY is not set), and WAYLAND_DISPLAY=gridsnake-nobody names a compositor in the "
                      "session's runtime folder, but XDG_RUNTIME_DIR");
    // Weston's shell for one program shown full screen, which offers applications' windows no shell.
    QTest::newRow("a compositor without a shell for windows")
        << "fullscreen-shell" << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=gridsnake-fullscreen"}
        << QStringList() << QByteArray("at WAYLAND_DISPLAY=gridsnake-fullscreen offers no shell for an application's");
    // Qt's platform for a machine without a desktop, drawing on its display device, which has none.
    QTest::newRow("eglfs without a display device") << QString() << QStringList() << QStringList{"-platform", "eglfs"}
                                                    << QByteArray("Qt's platform \"eglfs\" could not start here");
}

void TestDesktops::whereNoWindowCanOpenTheGameSaysWhyAndEnds()
{
    QFETCH(QString, server);
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, missing);
    if (gameRunsThroughALauncher())
        QSKIP("Wine brings a display of its own");
    if (arguments.contains("eglfs") && !QDir(QStringLiteral("/dev/dri")).isEmpty())
        QSKIP("eglfs would take this machine's display device");

    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        variables.remove(variable);
    const QTemporaryDir runtime;
    variables.insert("XDG_RUNTIME_DIR", runtime.path());
    std::optional<XServer> answering;
    QProcess refusing;
    if (server == QLatin1String("answering")) {
        answering.emplace();
        QVERIFY2(answering->isOpen(), "could not start Xvfb and connect to it");
        variables.insert("DISPLAY", DisplayString(answering->display()));
    } else if (server == QLatin1String("refusing")) {
        const QString cookies = runtime.filePath(QStringLiteral("cookies"));
        // Helpers, without a sanitized test run's preloaded sanitizer, which would report their leaks.
        QProcessEnvironment helper = QProcessEnvironment::systemEnvironment();
        helper.remove("LD_PRELOAD");
        QProcess xauth;
        xauth.setProcessEnvironment(helper);
        xauth.start("xauth", {"-q", "-f", cookies, "add", ":0", ".", "0123456789abcdef0123456789abcdef"});
        QVERIFY(xauth.waitForFinished());
        QCOMPARE(xauth.exitCode(), 0);
        refusing.setProcessEnvironment(helper);
        refusing.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-auth", cookies});
        QVERIFY(refusing.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(refusing.canReadLine(), timeLimit(10000));
        variables.insert("DISPLAY", ':' + QString::fromLatin1(refusing.readLine().trimmed()));
    }
    QProcess compositor;
    if (server == QLatin1String("fullscreen-shell")) {
        QVERIFY2(!QStandardPaths::findExecutable("weston").isEmpty(), "the test needs Weston (Debian: weston)");
        QProcessEnvironment helper = QProcessEnvironment::systemEnvironment();
        helper.remove("LD_PRELOAD");
        helper.insert("XDG_RUNTIME_DIR", runtime.path());
        compositor.setProcessEnvironment(helper);
        compositor.start("weston",
            {"--backend=headless-backend.so", "--shell=fullscreen-shell.so", "--socket=gridsnake-fullscreen"});
        QVERIFY(compositor.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(runtime.filePath("gridsnake-fullscreen")), timeLimit(10000));
    }
    SilentSocket silent;
    if (server == QLatin1String("silent X server")) {
        const QString display = silent.listenAtAnXDisplay();
        QVERIFY2(!display.isEmpty(), "could not listen at an X display's socket");
        variables.insert("DISPLAY", display);
    } else if (server == QLatin1String("silent compositor")) {
        QVERIFY2(silent.listenAt(QFile::encodeName(runtime.filePath("gridsnake-silent"))),
            "could not listen at a Wayland display's socket");
    }
    for (const QString &variable : environment)
        variables.insert(variable.section('=', 0, 0), variable.section('=', 1));
    QProcess game;
    game.setProcessEnvironment(variables);
    startGame(game, arguments);
    QVERIFY(game.waitForStarted());

    QVERIFY2(game.waitForFinished(timeLimit(40000)), "the game neither played nor ended");
    const QByteArray errors = game.readAllStandardError();
    QVERIFY2(game.exitStatus() == QProcess::NormalExit, errors.constData());
    QCOMPARE(game.exitCode(), 1);
    QVERIFY2(errors.contains("The game cannot open its window: "), errors.constData());
    QVERIFY2(errors.contains(missing), errors.constData());
    QVERIFY2(!errors.contains("Reinstalling"), errors.constData());
    refusing.terminate();
    refusing.waitForFinished();
    compositor.terminate();
    compositor.waitForFinished();
}

void TestDesktops::withoutItsPlatformFolderTheWindowsGameSaysSoAndEnds()
{
    if (!gameRunsThroughALauncher())
        QSKIP("only the Windows build carries its platform in its folder");

    // A copy of the game's folder without its platforms folder, as a zip unpacked in part leaves it.
    QStringList command = gameCommand();
    const QFileInfo program(command.last());
    const QTemporaryDir copy;
    QVERIFY(copy.isValid());
    QDirIterator files(
        program.absolutePath(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = QDir(program.absolutePath()).relativeFilePath(path);
        if (relative.startsWith(QLatin1String("platforms")))
            continue;
        if (files.fileInfo().isDir())
            QVERIFY(QDir(copy.path()).mkpath(relative));
        else
            QVERIFY(QFile::copy(path, copy.filePath(relative)));
    }
    command.last() = copy.filePath(program.fileName());

    XServer server;
    QVERIFY2(server.isOpen(), "could not start Xvfb and connect to it");
    QProcess game;
    const ::Window box = server.startAndFindWindow(game, command);
    QVERIFY2(box, "no message window appeared");
    QByteArray errors;
    QTRY_VERIFY2_WITH_TIMEOUT(
        (errors += game.readAllStandardError()).contains("the folder platforms"), errors.constData(), timeLimit(10000));
    QVERIFY2(!errors.contains("Reinstalling"), errors.constData());
    server.closeWindow(box);
    QVERIFY2(game.waitForFinished(timeLimit(10000)), "the game kept running after its message was closed");
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.exitCode(), 1);
}

void TestDesktops::onX11TheWindowIsKnownByItsDesktopEntry()
{
    if (gameRunsThroughALauncher())
        QSKIP("a Windows program has no desktop entry");
    // Desktops that match a window to its launcher by its class look for this in the entry.
    QFile entry(SNAKE_DATA_DIR "/org.snakegame.gridsnake.desktop");
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QByteArray startupClass;
    for (const QByteArray &line : entry.readAll().split('\n')) {
        if (line.startsWith("StartupWMClass="))
            startupClass = line.mid(int(sizeof("StartupWMClass=")) - 1);
    }
    QVERIFY2(!startupClass.isEmpty(), "the desktop entry names no StartupWMClass");

    XServer server;
    QVERIFY2(server.isOpen(), "could not start Xvfb and connect to it");
    QProcess game;
    const ::Window window = server.startAndFindWindow(game, gameCommand());
    QVERIFY2(window, "the game's window did not appear");
    XClassHint hint{};
    QVERIFY(XGetClassHint(server.display(), window, &hint));
    const QByteArray windowClass(hint.res_class);
    XFree(hint.res_name);
    XFree(hint.res_class);
    QCOMPARE(windowClass, startupClass);
    game.kill();
    game.waitForFinished();
}

void TestDesktops::theBoardShowsOnAScreenOfEveryDepth_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<QStringList>("withheld");
    QTest::addColumn<bool>("shown");

    // Many small boards' and remote desktops' screens run at 16 bits, where a window's image has no
    // alpha, and without Composite no window has. At 8 no OpenGL draws, and a dialog would show as
    // a black box.
    QTest::newRow("8 bits") << 8 << QStringList{} << false;
    QTest::newRow("16 bits") << 16 << QStringList{} << true;
    QTest::newRow("16 bits without Composite") << 16 << QStringList{"Composite"} << true;
    QTest::newRow("24 bits") << 24 << QStringList{} << true;
    QTest::newRow("24 bits without Composite") << 24 << QStringList{"Composite"} << true;
    QTest::newRow("30 bits") << 30 << QStringList{} << true;
}

void TestDesktops::theBoardShowsOnAScreenOfEveryDepth()
{
    QFETCH(int, depth);
    QFETCH(QStringList, withheld);
    QFETCH(bool, shown);
    if (gameRunsThroughALauncher())
        QSKIP("Windows PCs' desktops run at 32 bits; Wine on a shallower X screen stands for no such PC");

    XServer server(0, withheld, depth);
    QVERIFY2(server.isOpen(), "could not start Xvfb and connect to it");
    QProcess game;
    if (!shown) {
        game.setProcessEnvironment(server.environment());
        startGame(game);
        QVERIFY2(game.waitForFinished(timeLimit(10000)), "the game neither played nor ended");
        const QByteArray errors = game.readAllStandardError();
        QVERIFY2(game.exitStatus() == QProcess::NormalExit && game.exitCode() == 1, errors.constData());
        QVERIFY2(errors.contains("this screen of 8 bits a pixel offers no OpenGL"), errors.constData());
        return;
    }
    const ::Window window = server.startAndFindWindow(game, gameCommand());
    QVERIFY2(window, "the game's window did not appear");
    // The snake's white cell on the black board, which a board not drawn lacks.
    QRect board;
    QTRY_VERIFY_WITH_TIMEOUT((board = server.findBoard(window)).isValid(), timeLimit(10000));
    QVERIFY2(board.width() == board.height(), qPrintable(describe(board)));
    game.kill();
    game.waitForFinished();
}

void TestDesktops::theBoardShowsAgainAfterTheWindowHadNoRoom()
{
    // As when another program squeezes the window to its label row and then gives its size back,
    // here without a window manager to stop it.
    XServer server;
    QVERIFY2(server.isOpen(), "could not start Xvfb and connect to it");
    QProcess game;
    const ::Window window = server.startAndFindWindow(game, gameCommand());
    QVERIFY2(window, "the game's window did not appear");
    QRect board;
    QTRY_VERIFY_WITH_TIMEOUT((board = server.findBoard(window)).isValid(), timeLimit(10000));
    const XImagePointer before = server.grab(window);
    QVERIFY(before);
    const QSize size(before->width, before->height);

    const auto resizeTo = [&](const QSize &to) {
        XResizeWindow(server.display(), window, unsigned(to.width()), unsigned(to.height()));
        XSync(server.display(), False);
        XWindowAttributes attributes;
        QTRY_VERIFY_WITH_TIMEOUT(XGetWindowAttributes(server.display(), window, &attributes)
                && QSize(attributes.width, attributes.height) == to,
            timeLimit(5000));
    };
    resizeTo(QSize(size.width(), 41));
    // A few of the game's steps with no room for the board.
    QTest::qWait(timeLimit(1000));
    resizeTo(size);
    QRect again;
    QTRY_VERIFY_WITH_TIMEOUT((again = server.findBoard(window)).isValid(), timeLimit(10000));
    QCOMPARE(again, board);
    game.kill();
    game.waitForFinished();
}

void TestDesktops::aScaleOutOfRangePlaysUnscaledOrSaysWhy_data()
{
    QTest::addColumn<QString>("scale");
    QTest::addColumn<bool>("plays");
    QTest::addColumn<QByteArray>("said");

    // Qt 6 takes a scale of 0 or below as it stands: a window of no size, or of 65 216 pixels. One of
    // hundreds makes a window larger than OpenGL can draw, where Qt crashed.
    QTest::newRow("0") << "0" << true << QByteArray("QT_SCALE_FACTOR=0 is no scale");
    QTest::newRow("-2") << "-2" << true << QByteArray("QT_SCALE_FACTOR=-2 is no scale");
    QTest::newRow("1000") << "1000" << false << QByteArray("makes the window 239000 x 268000 pixels, larger than");
}

void TestDesktops::aScaleOutOfRangePlaysUnscaledOrSaysWhy()
{
    QFETCH(QString, scale);
    QFETCH(bool, plays);
    QFETCH(QByteArray, said);
    if (gameRunsThroughALauncher())
        QSKIP("the Windows build takes its scale from Windows' DPI, which Wine passes on");

    XServer server;
    QVERIFY2(server.isOpen(), "could not start Xvfb and connect to it");
    QProcessEnvironment variables = server.environment();
    variables.insert("QT_SCALE_FACTOR", scale);
    QProcess game;
    game.setProcessEnvironment(variables);
    startGame(game);
    QVERIFY(game.waitForStarted());
    if (plays) {
        QSize size;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const ::Window window = server.findWindow(game.processId());
                XWindowAttributes attributes;
                if (!window || !XGetWindowAttributes(server.display(), window, &attributes))
                    return false;
                size = QSize(attributes.width, attributes.height);
                return true;
            }(),
            timeLimit(10000));
        QCOMPARE(size, windowSize);
        game.kill();
        game.waitForFinished();
        QVERIFY2(game.readAllStandardError().contains(said), said.constData());
        return;
    }
    QVERIFY2(game.waitForFinished(timeLimit(10000)), "the game neither played nor ended");
    const QByteArray errors = game.readAllStandardError();
    QVERIFY2(game.exitStatus() == QProcess::NormalExit && game.exitCode() == 1, errors.constData());
    QVERIFY2(errors.contains(said), errors.constData());
}

void TestDesktops::withNoFontTheGamePlaysAndSaysWhyTheLabelsAreBlank()
{
    if (gameRunsThroughALauncher())
        QSKIP("Wine brings the fonts of its own Windows");

    // A fontconfig that knows no font at all, as a system with none installed.
    QTemporaryDir fonts;
    QVERIFY(fonts.isValid());
    QFile configuration(fonts.filePath("fonts.conf"));
    QVERIFY(configuration.open(QIODevice::WriteOnly));
    configuration.write("<?xml version=\"1.0\"?><fontconfig><cachedir>" + QFile::encodeName(fonts.path())
        + "</cachedir></fontconfig>\n");
    configuration.close();
    XServer server;
    QVERIFY2(server.isOpen(), "could not start Xvfb and connect to it");
    QProcessEnvironment variables = server.environment();
    variables.insert("FONTCONFIG_FILE", configuration.fileName());
    QProcess game;
    game.setProcessEnvironment(variables);
    startGame(game);
    QVERIFY(game.waitForStarted());
    ::Window window = 0;
    QTRY_VERIFY_WITH_TIMEOUT((window = server.findWindow(game.processId())) != 0, timeLimit(10000));
    // The board, with the snake on it; the label row, without text, is a few pixels lower, and the
    // board that much taller.
    QRect board;
    QTRY_VERIFY_WITH_TIMEOUT((board = server.findBoard(window)).isValid(), timeLimit(10000));
    QVERIFY2(qAbs(board.width() - board.height()) <= 8, qPrintable(describe(board)));
    game.kill();
    game.waitForFinished();
    const QByteArray errors = game.readAllStandardError();
    QVERIFY2(errors.contains("No font is installed here, so the score and the lives show no text"), errors.constData());
}

void TestDesktops::withFewOpenFilesAllowedTheGameRaisesItsLimitOrSaysWhy_data()
{
    // The limits as prlimit takes them, soft:hard. A shell's ulimit -n sets both; ulimit -Sn sets
    // the soft one alone, which a program may raise up to the hard one.
    QTest::addColumn<QString>("limits");
    QTest::addColumn<bool>("plays");

    QTest::newRow("ulimit -n 10") << "10:10" << false;
    QTest::newRow("ulimit -Sn 10") << "10:4096" << true;
}

void TestDesktops::withFewOpenFilesAllowedTheGameRaisesItsLimitOrSaysWhy()
{
    QFETCH(QString, limits);
    QFETCH(bool, plays);
    if (gameRunsThroughALauncher())
        QSKIP("Windows sets a program no limit on its open files");

    XServer server;
    QVERIFY2(server.isOpen(), "could not start Xvfb and connect to it");
    const QStringList command = QStringList{"prlimit", "--nofile=" + limits, "--"} + gameCommand();
    QProcess game;
    if (plays) {
        const ::Window window = server.startAndFindWindow(game, command);
        QVERIFY2(window, "the game's window did not appear");
        QTRY_VERIFY_WITH_TIMEOUT(server.findBoard(window).isValid(), timeLimit(10000));
        game.kill();
        game.waitForFinished();
        return;
    }
    game.setProcessEnvironment(server.environment());
    game.start(command.first(), command.mid(1));
    QVERIFY2(game.waitForFinished(timeLimit(10000)), "the game neither played nor ended");
    const QByteArray errors = game.readAllStandardError();
    QVERIFY2(game.exitStatus() == QProcess::NormalExit && game.exitCode() == 1, errors.constData());
    QVERIFY2(errors.contains("it may keep at most 10 files open at once here (ulimit -n)"), errors.constData());
}

void TestDesktops::whenItsXServerGoesAwayTheGameEndsWithStatusOne()
{
    if (gameRunsThroughALauncher())
        QSKIP("under Wine, Wine holds the connection to the X server, not the game");
    // As when a desktop session ends or its X server crashes under the game.
    XServer server;
    QVERIFY2(server.isOpen(), "could not start Xvfb and connect to it");
    QProcess game;
    const ::Window window = server.startAndFindWindow(game, gameCommand());
    QVERIFY2(window, "the game's window did not appear");
    QTRY_VERIFY_WITH_TIMEOUT(server.findBoard(window).isValid(), timeLimit(10000));
    server.end();
    QVERIFY2(game.waitForFinished(timeLimit(20000)), "the game kept running without its X server");
    const QByteArray errors = game.readAllStandardError();
    QVERIFY2(game.exitStatus() == QProcess::NormalExit, errors.constData());
    QVERIFY2(game.exitCode() == 1, errors.constData());
    // Qt ends the game with exit() here, and a sanitized build's report then leaves the status as it is.
    QVERIFY2(!errors.contains("Sanitizer"), errors.constData());
}

QTEST_GUILESS_MAIN(TestDesktops)
#include "tst_desktops.moc"
