#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "xserver.h"

#include <X11/keysym.h>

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

bool isLight(unsigned long pixel)
{
    return ((pixel >> 16) & 0xff) > 0xd0 && ((pixel >> 8) & 0xff) > 0xd0 && (pixel & 0xff) > 0xd0;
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

enum class WindowAction { MaximizeButton, TitleDoubleClick, CompositorMaximize, CompositorFullScreen };

QString describe(const QRect &rect)
{
    return QStringLiteral("%1 x %2 at (%3, %4)").arg(rect.width()).arg(rect.height()).arg(rect.left()).arg(rect.top());
}

} // namespace

Q_DECLARE_METATYPE(WindowAction)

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

private:
    static void measureAt(int dpi, Layout &layout);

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
    QTRY_VERIFY_WITH_TIMEOUT((window = server.findWindow(game.processId())), 20000);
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
    QTest::newRow("no driver to load") << QStringList{"LIBGL_DRIVERS_PATH=" + noDrivers.path()};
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

void TestDesktops::onWaylandNothingDoneToTheWindowEndsTheGame_data()
{
    QTest::addColumn<WindowAction>("action");

    QTest::newRow("the title bar's maximize button") << WindowAction::MaximizeButton;
    QTest::newRow("a double click on the title bar") << WindowAction::TitleDoubleClick;
    QTest::newRow("the compositor's maximize") << WindowAction::CompositorMaximize;
    QTest::newRow("the compositor's full screen") << WindowAction::CompositorFullScreen;
}

// Plays on Weston nested in an X server, which takes the pointer and keys that X sends it.
void TestDesktops::onWaylandNothingDoneToTheWindowEndsTheGame()
{
    QFETCH(WindowAction, action);
    QVERIFY2(!QStandardPaths::findExecutable("weston").isEmpty(), "the test needs Weston (Debian: weston)");

    XServer server;
    QVERIFY2(server.isOpen(), "could not start Xvfb and connect to it");
    const QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QFile config(runtime.filePath("weston.ini"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("[core]\nidle-time=0\n[shell]\npanel-position=none\nbackground-color=0xff404040\n"
                 "background-image=/nonexistent\n");
    config.close();

    QProcessEnvironment westonEnvironment = server.helperEnvironment();
    westonEnvironment.insert("XDG_RUNTIME_DIR", runtime.path());
    QProcess weston;
    weston.setProcessEnvironment(westonEnvironment);
    weston.start("weston",
        {"--config=" + config.fileName(), "--backend=x11-backend.so", "--socket=gridsnake", "--width=640",
            "--height=560"});
    QVERIFY(weston.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(
        QFile::exists(runtime.filePath("gridsnake")) && server.viewableWindows().size() == 1, 20000);
    const ::Window output = server.viewableWindows().first();

    QProcessEnvironment environment = server.environment();
    environment.remove("DISPLAY");
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    environment.insert("QT_QPA_PLATFORM", "wayland");
    environment.insert("WAYLAND_DISPLAY", "gridsnake");
    QProcess game;
    game.setProcessEnvironment(environment);
    game.setProcessChannelMode(QProcess::ForwardedChannels);
    game.start(SNAKE_EXECUTABLE, QStringList());
    QVERIFY(game.waitForStarted());
    // Weston draws its pointer, which could hide the snake; it waits in a corner.
    const QPoint corner(0, 559);
    server.movePointer(corner);
    QRect board;
    QTRY_VERIFY_WITH_TIMEOUT((board = server.findBoard(output)).isValid(), 20000);

    XImagePointer image = server.grab(output);
    QVERIFY(image);
    int frameTop = board.top();
    while (frameTop > 0 && isLight(XGetPixel(image.get(), board.left() - 3, frameTop - 1)))
        --frameTop;
    int frameRight = board.right();
    while (frameRight + 1 < image->width && isLight(XGetPixel(image.get(), frameRight + 1, board.center().y())))
        ++frameRight;
    const int titleMiddle = frameTop + 12;

    switch (action) {
    case WindowAction::MaximizeButton: {
        // The title bar's buttons from the right: close, maximize, minimize. Rows clear of the
        // frame's rounded corners.
        QList<int> darkColumns;
        for (int x = frameRight; x > board.center().x(); --x) {
            for (int y = titleMiddle - 8; y <= titleMiddle + 8; ++y) {
                if (isDark(XGetPixel(image.get(), x, y))) {
                    darkColumns.append(x);
                    break;
                }
            }
        }
        int cluster = 0;
        int maximizeRight = -1;
        int maximizeLeft = -1;
        for (int i = 0; i < darkColumns.size(); ++i) {
            if (i > 0 && darkColumns[i - 1] - darkColumns[i] > 2)
                ++cluster;
            if (cluster == 1) {
                maximizeRight = maximizeRight < 0 ? darkColumns[i] : maximizeRight;
                maximizeLeft = darkColumns[i];
            }
        }
        QVERIFY2(maximizeLeft >= 0, "no maximize button in the title bar");
        const QPoint button((maximizeLeft + maximizeRight) / 2, titleMiddle);
        // The decoration takes a click only in an active window, on a button the pointer has come
        // to rest on. A click on the title bar would start a move that eats the next click; one on
        // the board does nothing but activate the window.
        server.click(board.center());
        QTest::qWait(300);
        server.movePointer(button);
        QTest::qWait(300);
        server.click(button);
        break;
    }
    case WindowAction::TitleDoubleClick:
        server.movePointer({board.left() + 10, titleMiddle});
        QTest::qWait(300);
        server.click({board.left() + 10, titleMiddle}, 2);
        break;
    case WindowAction::CompositorMaximize:
        server.pressKeys({XK_Super_L, XK_Shift_L, XK_m});
        break;
    case WindowAction::CompositorFullScreen:
        server.pressKeys({XK_Super_L, XK_Shift_L, XK_f});
        break;
    }
    server.movePointer(corner);
    QTest::qWait(1500);

    QCOMPARE(game.state(), QProcess::Running);
    QRect boardAfter;
    QTRY_VERIFY2_WITH_TIMEOUT((boardAfter = server.findBoard(output)).size() == board.size(),
        qPrintable(describe(boardAfter) + " instead of " + describe(board)), 5000);

    // A key turns the snake up; a crash in between puts it back heading right, so it gets three tries.
    const int cell = boardAfter.height() / 20;
    bool turned = false;
    for (int attempt = 0; attempt < 3 && !turned; ++attempt) {
        image = server.grab(output);
        const int top = topOfSnake(image.get(), boardAfter);
        server.pressKey(XK_w);
        QElapsedTimer waited;
        waited.start();
        while (!turned && waited.elapsed() < 1500) {
            QTest::qWait(50);
            image = server.grab(output);
            const int now = topOfSnake(image.get(), boardAfter);
            turned = now >= 0 && top >= 0 && now <= top - 2 * cell;
        }
    }
    QVERIFY2(turned, "the snake did not turn up on W");
    QCOMPARE(game.state(), QProcess::Running);
    game.kill();
    game.waitForFinished();
    weston.terminate();
    weston.waitForFinished();
}

QTEST_GUILESS_MAIN(TestDesktops)
#include "tst_desktops.moc"
