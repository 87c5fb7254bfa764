#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "xserver.h"

#include <X11/keysym.h>

#include <cstdint>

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

bool isDark(unsigned long pixel)
{
    return ((pixel >> 16) & 0xff) < 0x80 && ((pixel >> 8) & 0xff) < 0x80 && (pixel & 0xff) < 0x80;
}

bool near(const QRect &actual, const QRect &expected, int slack)
{
    return qAbs(actual.left() - expected.left()) <= slack && qAbs(actual.top() - expected.top()) <= slack
        && qAbs(actual.right() - expected.right()) <= slack && qAbs(actual.bottom() - expected.bottom()) <= slack;
}

// The highest white pixel on the board: the snake's cell nearest the top.
int topOfSnake(XImage *image, const QRect &board)
{
    for (int y = board.top(); y <= board.bottom(); ++y) {
        for (int x = board.left(); x <= board.right(); ++x) {
            if (XGetPixel(image, x, y) == 0xffffff)
                return y;
        }
    }
    return -1;
}

enum class WindowAction : std::uint8_t {
    TitleDrag,
    TitleDoubleClick,
    CompositorMaximize,
    CompositorFullScreen,
    CompositorResize
};

enum class Compositor : std::uint8_t { Weston, KWin };

// A Wayland compositor nested in an X server, where it takes the pointer and keys that X sends
// it, with the game on it.
struct WaylandDesktop
{
    // The compositor draws its pointer, which could hide the snake; it waits in a corner.
    static constexpr QPoint corner{0, 559};
    static constexpr QPoint outside{1000, 700};

    // Weston follows the X pointer by its moves from where it last entered the output, and can
    // lose track of it; each use of the pointer starts with a fresh entry at its point.
    void pointAt(const QPoint &point) const
    {
        server.movePointer(outside);
        server.movePointer(point);
        QTest::qWait(300);
    }

    ~WaylandDesktop()
    {
        game.kill();
        game.waitForFinished();
        compositor.terminate();
        compositor.waitForFinished();
    }

    XServer server;
    QTemporaryDir runtime;
    QProcess compositor;
    QProcess game;
    ::Window output = 0;
    // The colour of the output where no window is.
    unsigned long background = 0;
    // Where the game's window shows on the output.
    QRect board;
    // The row through the middle of its title bar, and its right edge.
    int titleMiddle = 0;
    int windowRight = 0;
};

QString describe(const QRect &rect)
{
    return QStringLiteral("%1 x %2 at (%3, %4)").arg(rect.width()).arg(rect.height()).arg(rect.left()).arg(rect.top());
}

} // namespace

Q_DECLARE_METATYPE(WindowAction)
Q_DECLARE_METATYPE(Compositor)

// Starts the built game on X servers that stand for other desktops than the usual one.
class TestDesktops : public QObject
{
    Q_OBJECT

private slots:
    void theWholeWindowScalesOnAHighDpiScreen();
    void withoutUsableOpenGLTheGameSaysSoAndEnds_data();
    void withoutUsableOpenGLTheGameSaysSoAndEnds();
    void onWaylandNothingDoneToTheWindowEndsTheGame_data();
    void onWaylandNothingDoneToTheWindowEndsTheGame();
    void onWaylandTheTitleBarOffersMinimizeAndCloseButNoMaximize_data();
    void onWaylandTheTitleBarOffersMinimizeAndCloseButNoMaximize();

private:
    static void measureAt(int dpi, Layout &layout);
    static void start(WaylandDesktop &desktop, Compositor compositor);
    static QList<int> titleBarButtons(const WaylandDesktop &desktop);

    QTemporaryDir noDrivers;
};

void TestDesktops::measureAt(int dpi, Layout &layout)
{
    XServer server(dpi);
    QVERIFY2(server.isOpen(), "could not start Xvfb and connect to it");
    QProcess game;
    game.setProcessEnvironment(server.environment());
    game.setProcessChannelMode(QProcess::ForwardedChannels);
    game.start(SNAKE_EXECUTABLE, QStringList());
    QVERIFY(game.waitForStarted());

    ::Window window = 0;
    QTRY_VERIFY_WITH_TIMEOUT((window = server.findWindow(game.processId())), 60000);
    QTRY_VERIFY_WITH_TIMEOUT((layout.board = server.findBoard(window)).isValid(), 10000);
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

void TestDesktops::theWholeWindowScalesOnAHighDpiScreen()
{
    Layout normal;
    measureAt(96, normal);
    if (QTest::currentTestFailed())
        return;
    Layout doubled;
    measureAt(192, doubled);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(normal.window, windowSize);
    QCOMPARE(doubled.window, windowSize * 2);
    QCOMPARE(normal.board.width(), normal.board.height());
    QCOMPARE(doubled.board.width(), doubled.board.height());
    const QRect twiceTheBoard(normal.board.topLeft() * 2, normal.board.size() * 2);
    QVERIFY2(near(doubled.board, twiceTheBoard, 2), qPrintable(describe(doubled.board)));
    // Text cut short by the window's edge would end far left of where twice the font ends.
    const QRect twiceTheText(normal.labelInk.topLeft() * 2, normal.labelInk.size() * 2);
    QVERIFY2(near(doubled.labelInk, twiceTheText, 6),
        qPrintable(describe(doubled.labelInk) + " instead of about " + describe(twiceTheText)));
}

void TestDesktops::withoutUsableOpenGLTheGameSaysSoAndEnds_data()
{
    QTest::addColumn<QStringList>("environment");

    QVERIFY(noDrivers.isValid());
    // Older Mesa loads its drivers from files in a folder; newer Mesa has them built in and picks
    // one by name.
    QTest::newRow("no driver to load") << QStringList{
        "LIBGL_DRIVERS_PATH=" + noDrivers.path(), "GALLIUM_DRIVER=nonexistent"};
    QTest::newRow("OpenGL without shaders") << QStringList{"MESA_GL_VERSION_OVERRIDE=1.5",
        "MESA_EXTENSION_OVERRIDE=-GL_ARB_shader_objects -GL_ARB_vertex_shader -GL_ARB_fragment_shader"};
}

void TestDesktops::withoutUsableOpenGLTheGameSaysSoAndEnds()
{
    QFETCH(QStringList, environment);

    XServer server;
    QVERIFY2(server.isOpen(), "could not start Xvfb and connect to it");
    QProcessEnvironment variables = server.environment();
    for (const QString &variable : environment)
        variables.insert(variable.section('=', 0, 0), variable.section('=', 1));
    QProcess game;
    game.setProcessEnvironment(variables);
    game.start(SNAKE_EXECUTABLE, QStringList());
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
        "no message window appeared", 20000);
    QByteArray errors;
    QTRY_VERIFY2_WITH_TIMEOUT((errors += game.readAllStandardError()).contains("needs OpenGL 2.0 or OpenGL ES 2.0"),
        errors.constData(), 5000);
    QVERIFY2(errors.contains("libgl1-mesa-dri"), errors.constData());

    server.closeWindow(dialog);
    QVERIFY2(game.waitForFinished(10000), "the game kept running after its message was closed");
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QVERIFY(game.exitCode() != 0);
}

void TestDesktops::start(WaylandDesktop &desktop, Compositor compositor)
{
    XServer &server = desktop.server;
    QVERIFY2(server.isOpen(), "could not start Xvfb and connect to it");
    QVERIFY(desktop.runtime.isValid());
    const QString runtime = desktop.runtime.path();
    QProcessEnvironment compositorEnvironment = server.helperEnvironment();
    compositorEnvironment.insert("XDG_RUNTIME_DIR", runtime);
    const QStringList output{"--width=640", "--height=560"};

    if (compositor == Compositor::Weston) {
        QVERIFY2(!QStandardPaths::findExecutable("weston").isEmpty(), "the test needs Weston (Debian: weston)");
        QFile config(desktop.runtime.filePath("weston.ini"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("[core]\nidle-time=0\n[shell]\npanel-position=none\nbackground-color=0xff404040\n"
                     "background-image=/nonexistent\n");
        config.close();
        desktop.background = 0x404040;
        desktop.compositor.setProgram("weston");
        desktop.compositor.setArguments(
            QStringList{"--config=" + config.fileName(), "--backend=x11-backend.so", "--socket=gridsnake"} + output);
    } else {
        const QString kwin = QStandardPaths::findExecutable("kwin_wayland");
        QVERIFY2(!kwin.isEmpty(), "the test needs KWin (Debian: kwin-wayland)");
        // The installed program carries a file capability, which a process that may not hold it
        // (as in a container) cannot execute; a copy carries none.
        const QString copy = desktop.runtime.filePath("kwin_wayland");
        QVERIFY(QFile::copy(kwin, copy));
        // KWin keeps its settings and caches under the home folder; these stay in the test's.
        for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
            compositorEnvironment.insert(variable, runtime);
        compositorEnvironment.remove("QT_QPA_PLATFORM");
        desktop.background = 0x000000;
        desktop.compositor.setProgram(copy);
        desktop.compositor.setArguments(
            QStringList{"--x11-display=" + server.environment().value("DISPLAY"), "--socket=gridsnake",
                "--no-lockscreen", "--no-global-shortcuts", "--no-kactivities"}
            + output);
    }

    // The pointer is not on the output as it appears, so that it enters where the compositor sees it.
    server.movePointer(WaylandDesktop::outside);
    desktop.compositor.setProcessEnvironment(compositorEnvironment);
    desktop.compositor.start();
    QVERIFY(desktop.compositor.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(
        QFile::exists(desktop.runtime.filePath("gridsnake")) && server.viewableWindows().size() == 1, 20000);
    desktop.output = server.viewableWindows().first();

    QProcessEnvironment environment = server.environment();
    environment.remove("DISPLAY");
    environment.insert("XDG_RUNTIME_DIR", runtime);
    environment.insert("QT_QPA_PLATFORM", "wayland");
    environment.insert("WAYLAND_DISPLAY", "gridsnake");
    desktop.game.setProcessEnvironment(environment);
    desktop.game.setProcessChannelMode(QProcess::ForwardedChannels);
    desktop.game.start(SNAKE_EXECUTABLE, QStringList());
    QVERIFY(desktop.game.waitForStarted());
    desktop.pointAt(WaylandDesktop::corner);
    QTRY_VERIFY_WITH_TIMEOUT((desktop.board = server.findBoard(desktop.output)).isValid(), 20000);

    // The window is what differs from the desktop's background around the board.
    const XImagePointer image = server.grab(desktop.output);
    QVERIFY(image);
    const QRect &board = desktop.board;
    const auto isWindow = [&](int x, int y) { return XGetPixel(image.get(), x, y) != desktop.background; };
    int top = board.top();
    while (top > 0 && isWindow(board.left() - 3, top - 1))
        --top;
    int right = board.right();
    while (right + 1 < image->width && isWindow(right + 1, board.center().y()))
        ++right;
    desktop.titleMiddle = top + 12;
    desktop.windowRight = right;
}

QList<int> TestDesktops::titleBarButtons(const WaylandDesktop &desktop)
{
    const XImagePointer image = desktop.server.grab(desktop.output);
    if (!image)
        return {};
    // Columns with dark pixels right of the window's middle, where a title bar keeps its buttons;
    // those a few pixels apart make one button.
    QList<QPair<int, int>> clusters;
    for (int x = desktop.windowRight; x > desktop.board.center().x(); --x) {
        bool dark = false;
        for (int y = desktop.titleMiddle - 6; y <= desktop.titleMiddle + 6 && !dark; ++y)
            dark = isDark(XGetPixel(image.get(), x, y));
        if (!dark)
            continue;
        if (clusters.isEmpty() || clusters.last().first - x > 6)
            clusters.append({x, x});
        clusters.last().first = x;
    }
    QList<int> centres;
    for (const auto &cluster : clusters)
        centres.append((cluster.first + cluster.second) / 2);
    return centres;
}

void TestDesktops::onWaylandNothingDoneToTheWindowEndsTheGame_data()
{
    QTest::addColumn<Compositor>("compositor");
    QTest::addColumn<WindowAction>("action");
    QTest::addColumn<QPoint>("moved");

    const struct
    {
        const char *name;
        Compositor compositor;
    } compositors[] = {{"Weston", Compositor::Weston}, {"KWin", Compositor::KWin}};
    for (const auto &[name, compositor] : compositors) {
        QTest::addRow("%s: a drag on the title bar", name) << compositor << WindowAction::TitleDrag << QPoint(60, 40);
        QTest::addRow("%s: a double click on the title bar", name)
            << compositor << WindowAction::TitleDoubleClick << QPoint();
        QTest::addRow("%s: its resize", name) << compositor << WindowAction::CompositorResize << QPoint();
    }
    // KWin's keys for these are global shortcuts, which need a desktop session's D-Bus.
    QTest::newRow("Weston: its maximize") << Compositor::Weston << WindowAction::CompositorMaximize << QPoint();
    QTest::newRow("Weston: its full screen") << Compositor::Weston << WindowAction::CompositorFullScreen << QPoint();
}

void TestDesktops::onWaylandNothingDoneToTheWindowEndsTheGame()
{
    QFETCH(Compositor, compositor);
    QFETCH(WindowAction, action);
    QFETCH(QPoint, moved);

    WaylandDesktop desktop;
    start(desktop, compositor);
    if (QTest::currentTestFailed())
        return;
    const XServer &server = desktop.server;
    const QRect board = desktop.board;
    const QPoint title(board.left() + 10, desktop.titleMiddle);

    switch (action) {
    case WindowAction::TitleDrag:
        desktop.pointAt(title);
        server.drag(title, title + moved);
        break;
    case WindowAction::TitleDoubleClick:
        desktop.pointAt(title);
        server.click(title, 2);
        break;
    case WindowAction::CompositorMaximize:
        server.pressKeys({XK_Super_L, XK_Shift_L, XK_m});
        break;
    case WindowAction::CompositorFullScreen:
        server.pressKeys({XK_Super_L, XK_Shift_L, XK_f});
        break;
    case WindowAction::CompositorResize: {
        // The compositor resizes at the edges nearest the pointer: from a point near the bottom
        // right corner, those two.
        const QPoint corner = board.bottomRight() - QPoint(10, 10);
        desktop.pointAt(corner);
        server.drag(corner, corner + QPoint(120, 90), Button3, {XK_Super_L});
        break;
    }
    }
    desktop.pointAt(WaylandDesktop::corner);
    QTest::qWait(1200);

    QCOMPARE(desktop.game.state(), QProcess::Running);
    const QRect expected = board.translated(moved);
    QRect boardAfter;
    QTRY_VERIFY2_WITH_TIMEOUT((boardAfter = server.findBoard(desktop.output)) == expected,
        qPrintable(describe(boardAfter) + " instead of " + describe(expected)), 5000);

    // A key turns the snake up; a crash in between puts it back heading right, so it gets three tries.
    const int cell = boardAfter.height() / 20;
    bool turned = false;
    for (int attempt = 0; attempt < 3 && !turned; ++attempt) {
        XImagePointer image = server.grab(desktop.output);
        const int top = topOfSnake(image.get(), boardAfter);
        server.pressKey(XK_w);
        QElapsedTimer waited;
        waited.start();
        while (!turned && waited.elapsed() < 1500) {
            QTest::qWait(50);
            image = server.grab(desktop.output);
            const int now = topOfSnake(image.get(), boardAfter);
            turned = now >= 0 && top >= 0 && now <= top - 2 * cell;
        }
    }
    QVERIFY2(turned, "the snake did not turn up on W");
    QCOMPARE(desktop.game.state(), QProcess::Running);
}

void TestDesktops::onWaylandTheTitleBarOffersMinimizeAndCloseButNoMaximize_data()
{
    QTest::addColumn<Compositor>("compositor");
    QTest::addColumn<int>("fromTheRight");

    QTest::newRow("Weston: close") << Compositor::Weston << 0;
    QTest::newRow("Weston: minimize") << Compositor::Weston << 1;
    QTest::newRow("KWin: close") << Compositor::KWin << 0;
    QTest::newRow("KWin: minimize") << Compositor::KWin << 1;
}

void TestDesktops::onWaylandTheTitleBarOffersMinimizeAndCloseButNoMaximize()
{
    QFETCH(Compositor, compositor);
    QFETCH(int, fromTheRight);

    WaylandDesktop desktop;
    start(desktop, compositor);
    if (QTest::currentTestFailed())
        return;
    const XServer &server = desktop.server;

    const QList<int> buttons = titleBarButtons(desktop);
    QVERIFY2(buttons.size() == 2, qPrintable(QStringLiteral("%1 buttons in the title bar").arg(buttons.size())));
    const QPoint button(buttons[fromTheRight], desktop.titleMiddle);
    desktop.pointAt(button);
    server.click(button);

    if (fromTheRight == 0) {
        QTRY_VERIFY2_WITH_TIMEOUT(
            desktop.game.state() == QProcess::NotRunning, "the close button left the game running", 5000);
        QCOMPARE(desktop.game.exitStatus(), QProcess::NormalExit);
        QCOMPARE(desktop.game.exitCode(), 0);
    } else {
        QTRY_VERIFY2_WITH_TIMEOUT(!server.findBoard(desktop.output).isValid(), "the window is still shown", 5000);
        QCOMPARE(desktop.game.state(), QProcess::Running);
    }
}

QTEST_GUILESS_MAIN(TestDesktops)
#include "tst_desktops.moc"
