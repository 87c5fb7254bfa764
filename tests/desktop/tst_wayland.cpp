// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QTest>

#include "gamecommand.h"
#include "pixels.h"
#include "processes.h"
#include "timelimit.h"
#include "waylanddesktop.h"
#include "xserver.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>

namespace {

enum class WindowAction : std::uint8_t {
    TitleDrag,
    TitleDoubleClick,
    // The compositor's resize: its key held with the right button dragged from near a corner.
    PointerResize,
    // The compositor's keys, one chord after another.
    Keys
};

using Chords = QList<QList<KeySym>>;

const struct
{
    const char *name;
    Compositor compositor;
} compositors[] = {
    {"Weston", Compositor::Weston},
    {"mutter", Compositor::Mutter},
    {"KWin", Compositor::KWin},
    {"sway", Compositor::Sway},
};

// The compositors to test: the one that SNAKE_COMPOSITOR names (so that each can run beside the
// others), or all of them.
bool tested(const char *name)
{
    const QByteArray chosen = qgetenv("SNAKE_COMPOSITOR");
    return chosen.isEmpty() || chosen.compare(name, Qt::CaseInsensitive) == 0;
}

// Whether the board's top rows, where the game draws nothing white at the start, are mostly white
// under a menu.
bool menuOverBoard(XImage *image, const QRect &board)
{
    int white = 0;
    for (int y = board.top(); y < board.top() + 20; ++y) {
        for (int x = board.left(); x < board.left() + 100; ++x)
            white += XGetPixel(image, x, y) == 0xffffff ? 1 : 0;
    }
    return white > 1000;
}

// The darkest value in each line of a menu's entries, top to bottom, in the columns from `left` to
// `left + 60`: from the first row below `top` with white in it (the menu's) to the first without,
// a line is a run of rows with ink, its underlined shortcut letter included.
QList<int> menuEntryInk(XImage *image, int left, int top)
{
    QList<int> darkest;
    int blankRows = 0;
    for (int y = top; y < image->height; ++y) {
        int white = 0;
        int darkestHere = 0xff;
        for (int x = left; x < left + 60; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            white += pixel == 0xffffff ? 1 : 0;
            darkestHere = qMin(darkestHere, int(qMax(qMax((pixel >> 16) & 0xff, (pixel >> 8) & 0xff), pixel & 0xff)));
        }
        if (white == 0) {
            if (!darkest.isEmpty())
                break;
            continue;
        }
        if (darkestHere == 0xff) {
            ++blankRows;
            continue;
        }
        if (darkest.isEmpty() || blankRows > 2)
            darkest.append(0xff);
        blankRows = 0;
        darkest.last() = qMin(darkest.last(), darkestHere);
    }
    return darkest;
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

} // namespace

Q_DECLARE_METATYPE(WindowAction)
Q_DECLARE_METATYPE(Compositor)
Q_DECLARE_METATYPE(Chords)

// Plays the built game on the Wayland compositors of the desktops people use, each nested in an X
// server of its own and driven through it.
class TestWayland : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    // First what leaves the window as it was, so that the rows can share a desktop.
    void nothingDoneToTheWindowEndsTheGameOrChangesItsSize_data();
    void nothingDoneToTheWindowEndsTheGameOrChangesItsSize();
    void onKWinTheTitleBarIsBreezesWithTheGamesIconAndWindowMenu();
    void onSwayTheWindowFloatsAtItsOwnSizeUnderTheGamesName();
    void theTitleBarOffersMinimizeAndCloseButNoMaximize_data();
    void theTitleBarOffersMinimizeAndCloseButNoMaximize();
    void closingFromTheDesktopEndsTheGame_data();
    void closingFromTheDesktopEndsTheGame();
    void onWestonItsForcedMaximizeKeepsTheBoardOrEndsTheGame();

private:
    // The desktop that the test before left with the game's window as it found it, or a new one:
    // starting a compositor and the game takes longer than most tests. A test that calls it has
    // failed if no desktop could start.
    WaylandDesktop &desktopOn(Compositor compositor);
    // The buttons of the title bar, from the right.
    static QList<int> titleBarButtons(const WaylandDesktop &desktop);
    static void turnsUpOnW(const WaylandDesktop &desktop);

    // The board's size on X11, and the game's processor share there.
    QSize boardSize;
    double onX11 = 0;
    std::optional<WaylandDesktop> shared;
    // Whether the test that runs left the window as it found it, for the next to use.
    bool windowAsFound = false;
};

void TestWayland::initTestCase()
{
    const bool known = std::any_of(
        std::begin(compositors), std::end(compositors), [](const auto &entry) { return tested(entry.name); });
    const QString unknown
        = QStringLiteral("SNAKE_COMPOSITOR=%1 names none of the compositors: weston, mutter, kwin, sway");
    QVERIFY2(known, qPrintable(unknown.arg(qEnvironmentVariable("SNAKE_COMPOSITOR"))));
    XServer server;
    QVERIFY2(server.isOpen(), "could not start Xvfb and connect to it");
    QProcess game;
    const ::Window window = server.startAndFindWindow(game, {builtGame()});
    QVERIFY2(window, "the game's window did not appear");
    QRect board;
    QTRY_VERIFY_WITH_TIMEOUT((board = server.findBoard(window)).isValid(), timeLimit(10000));
    boardSize = board.size();
    // The game's own processor share at rest, where nothing asks anything of its window: a few
    // hundredths natively, much more under emulation.
    onX11 = processorShare(game.processId(), 2000);
    game.kill();
    game.waitForFinished();
}

void TestWayland::cleanup()
{
    if (!windowAsFound || QTest::currentTestFailed())
        shared.reset();
    windowAsFound = false;
}

WaylandDesktop &TestWayland::desktopOn(Compositor compositor)
{
    if (shared && shared->compositorKind() == compositor && shared->game.state() == QProcess::Running) {
        shared->locateWindow();
        return *shared;
    }
    shared.emplace();
    shared->start(compositor);
    return *shared;
}

QList<int> TestWayland::titleBarButtons(const WaylandDesktop &desktop)
{
    const XImagePointer image = desktop.server.grab(desktop.output);
    if (!image)
        return {};
    // Columns with dark pixels right of the window's middle, where a title bar keeps its buttons;
    // those a few pixels apart make one button, and a wide run is the title's text.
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
    for (const auto &cluster : clusters) {
        if (cluster.second - cluster.first < 24)
            centres.append((cluster.first + cluster.second) / 2);
    }
    return centres;
}

void TestWayland::turnsUpOnW(const WaylandDesktop &desktop)
{
    // A key turns the snake up; a crash in between puts it back heading right, so it gets three tries.
    const QRect board = desktop.server.findBoard(desktop.output);
    QVERIFY(board.isValid());
    const int cell = board.height() / 20;
    bool turned = false;
    for (int attempt = 0; attempt < 3 && !turned; ++attempt) {
        XImagePointer image = desktop.server.grab(desktop.output);
        const int top = topOfSnake(image.get(), board);
        desktop.server.pressKey(XK_w);
        QElapsedTimer waited;
        waited.start();
        while (!turned && waited.elapsed() < timeLimit(1500)) {
            QTest::qWait(50);
            image = desktop.server.grab(desktop.output);
            const int now = topOfSnake(image.get(), board);
            turned = now >= 0 && top >= 0 && now <= top - 2 * cell;
        }
    }
    QVERIFY2(turned, "the snake did not turn up on W");
}

void TestWayland::nothingDoneToTheWindowEndsTheGameOrChangesItsSize_data()
{
    QTest::addColumn<Compositor>("compositor");
    QTest::addColumn<WindowAction>("action");
    QTest::addColumn<Chords>("keys");
    // Where the window is to be afterwards: moved by this much, or anywhere.
    QTest::addColumn<QPoint>("moved");
    QTest::addColumn<bool>("inPlace");

    if (tested("Weston")) {
        QTest::newRow("Weston: a double click on the title bar")
            << Compositor::Weston << WindowAction::TitleDoubleClick << Chords() << QPoint() << true;
        // Qt 6.8 takes the size Weston's resize gives, the board staying in the middle.
        QTest::newRow("Weston: its resize")
            << Compositor::Weston << WindowAction::PointerResize << Chords() << QPoint() << false;
        // Weston centres a window that does not fill the screen.
        QTest::newRow("Weston: its full screen and back")
            << Compositor::Weston << WindowAction::Keys
            << Chords{{XK_Super_L, XK_Shift_L, XK_f}, {XK_Super_L, XK_Shift_L, XK_f}} << QPoint() << true;
    }
    if (tested("mutter")) {
        QTest::newRow("mutter: tiling to the left")
            << Compositor::Mutter << WindowAction::Keys << Chords{{XK_Super_L, XK_Left}} << QPoint() << true;
        QTest::newRow("mutter: tiling to the right")
            << Compositor::Mutter << WindowAction::Keys << Chords{{XK_Super_L, XK_Right}} << QPoint() << true;
        QTest::newRow("mutter: its maximize")
            << Compositor::Mutter << WindowAction::Keys << Chords{{XK_Super_L, XK_Up}} << QPoint() << true;
    }
    if (tested("KWin")) {
        QTest::newRow("KWin: a double click on the title bar")
            << Compositor::KWin << WindowAction::TitleDoubleClick << Chords() << QPoint() << true;
        QTest::newRow("KWin: its resize")
            << Compositor::KWin << WindowAction::PointerResize << Chords() << QPoint() << true;
    }
    // KWin's and mutter's keys for full screen are global shortcuts or unbound by default.
    if (tested("sway")) {
        QTest::newRow("sway: tiling") << Compositor::Sway << WindowAction::Keys
                                      << Chords{{XK_Super_L, XK_Shift_L, XK_space}} << QPoint() << false;
        QTest::newRow("sway: its full screen")
            << Compositor::Sway << WindowAction::Keys << Chords{{XK_Super_L, XK_f}} << QPoint() << false;
        QTest::newRow("sway: its full screen and back")
            << Compositor::Sway << WindowAction::Keys << Chords{{XK_Super_L, XK_f}, {XK_Super_L, XK_f}} << QPoint()
            << true;
    }
    // Last, so that the rows before have room to resize the window where it opens.
    for (const auto &[name, compositor] : compositors) {
        if (!tested(name) || compositor == Compositor::Sway)
            continue;
        // sway moves a floating window with its key held, not by its title bar.
        QTest::addRow("%s: a drag on the title bar", name)
            << compositor << WindowAction::TitleDrag << Chords() << QPoint(60, 40) << true;
    }
}

void TestWayland::nothingDoneToTheWindowEndsTheGameOrChangesItsSize()
{
    QFETCH(Compositor, compositor);
    QFETCH(WindowAction, action);
    QFETCH(Chords, keys);
    QFETCH(QPoint, moved);
    QFETCH(bool, inPlace);

    WaylandDesktop &desktop = desktopOn(compositor);
    if (QTest::currentTestFailed())
        return;
    const XServer &server = desktop.server;
    const QRect board = desktop.board;
    QCOMPARE(board.size(), boardSize);
    // Clear of a menu button at the title bar's left end (Breeze's).
    const QPoint title(board.left() + 40, desktop.titleMiddle);

    switch (action) {
    case WindowAction::TitleDrag:
        desktop.pointAt(title);
        server.drag(title, title + moved);
        break;
    case WindowAction::TitleDoubleClick:
        desktop.pointAt(title);
        server.click(title, 2);
        break;
    case WindowAction::PointerResize: {
        // The compositor resizes at the edges nearest the pointer: from a point near the bottom
        // right corner, those two.
        const QPoint corner = board.bottomRight() - QPoint(10, 10);
        desktop.pointAt(corner);
        server.drag(corner, corner + QPoint(120, 90), Button3, {XK_Super_L});
        break;
    }
    case WindowAction::Keys:
        // Each chord once the game has had time to answer the one before.
        for (const QList<KeySym> &chord : keys) {
            server.pressKeys(chord);
            QTest::qWait(timeLimit(1000));
        }
        break;
    }
    desktop.pointAt(WaylandDesktop::corner);
    QTest::qWait(1000);

    QCOMPARE(desktop.game.state(), QProcess::Running);
    const QRect expected = board.translated(moved);
    QRect boardAfter;
    QTRY_VERIFY2_WITH_TIMEOUT(
        (boardAfter = server.findBoard(desktop.output)).size() == boardSize && (!inPlace || boardAfter == expected),
        qPrintable(describe(boardAfter) + " instead of " + describe(expected)), timeLimit(5000));

    // A window and a compositor that fight over its size keep both busy, at 10 to 50 times what
    // the game takes on X11.
    const QList<double> measured = processorShares(
        {[&desktop] { return desktop.gameSeconds(); }, [&desktop] { return desktop.compositorSeconds(); }}, 2000);
    const double game = measured[0];
    const double compositorShare = measured[1];
    const QString shares
        = QStringLiteral("the game takes %1 % of a processor and the compositor %2 %")
              .arg(QString::number(qRound(game * 100)), QString::number(qRound(compositorShare * 100)));
    QVERIFY2(game + compositorShare < 4 * onX11 + 0.3,
        qPrintable(shares + QStringLiteral(", on X11 the game %1 %").arg(qRound(onX11 * 100))));

    turnsUpOnW(desktop);
    QCOMPARE(desktop.game.state(), QProcess::Running);
    windowAsFound = inPlace;
}

void TestWayland::theTitleBarOffersMinimizeAndCloseButNoMaximize_data()
{
    QTest::addColumn<Compositor>("compositor");
    QTest::addColumn<int>("fromTheRight");

    // sway's title bars hold the title alone.
    if (!tested("Weston") && !tested("mutter") && !tested("KWin"))
        QSKIP("none of the compositors tested here has title bar buttons");
    for (const auto &[name, compositor] : compositors) {
        if (!tested(name) || compositor == Compositor::Sway)
            continue;
        QTest::addRow("%s: close", name) << compositor << 0;
        // mutter without GNOME Shell, under load, can keep a window shown long after the window
        // asked to be minimized (its request is in the protocol log): only the others hide it
        // every time.
        if (compositor != Compositor::Mutter)
            QTest::addRow("%s: minimize", name) << compositor << 1;
    }
}

void TestWayland::theTitleBarOffersMinimizeAndCloseButNoMaximize()
{
    QFETCH(Compositor, compositor);
    QFETCH(int, fromTheRight);

    WaylandDesktop &desktop = desktopOn(compositor);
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
            desktop.game.state() == QProcess::NotRunning, "the close button left the game running", timeLimit(10000));
        QCOMPARE(desktop.game.exitStatus(), QProcess::NormalExit);
        QCOMPARE(desktop.game.exitCode(), 0);
    } else {
        QTRY_VERIFY2_WITH_TIMEOUT(
            !server.findBoard(desktop.output).isValid(), "the window is still shown", timeLimit(5000));
        QCOMPARE(desktop.game.state(), QProcess::Running);
    }
}

void TestWayland::closingFromTheDesktopEndsTheGame_data()
{
    QTest::addColumn<Compositor>("compositor");
    QTest::addColumn<QList<KeySym>>("keys");

    // Weston has no key that closes a window, and KWin's are global shortcuts.
    if (!tested("mutter") && !tested("sway"))
        QSKIP("none of the compositors tested here has a key that closes a window");
    if (tested("mutter"))
        QTest::newRow("mutter: Alt+F4") << Compositor::Mutter << QList<KeySym>{XK_Alt_L, XK_F4};
    if (tested("sway"))
        QTest::newRow("sway: its kill") << Compositor::Sway << QList<KeySym>{XK_Super_L, XK_Shift_L, XK_q};
}

void TestWayland::closingFromTheDesktopEndsTheGame()
{
    QFETCH(Compositor, compositor);
    QFETCH(QList<KeySym>, keys);

    WaylandDesktop &desktop = desktopOn(compositor);
    if (QTest::currentTestFailed())
        return;
    desktop.server.pressKeys(keys);
    QTRY_VERIFY2_WITH_TIMEOUT(desktop.game.state() == QProcess::NotRunning, "the game kept running", timeLimit(10000));
    QCOMPARE(desktop.game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(desktop.game.exitCode(), 0);
}

void TestWayland::onKWinTheTitleBarIsBreezesWithTheGamesIconAndWindowMenu()
{
    if (!tested("KWin"))
        QSKIP("KWin is not among the compositors tested here");
    WaylandDesktop &desktop = desktopOn(Compositor::KWin);
    if (QTest::currentTestFailed())
        return;
    XImagePointer image = desktop.server.grab(desktop.output);
    QVERIFY(image);
    // Breeze centres the title between the window's left end and its buttons, where the game's
    // own title bar puts it at the left end: the widest run of dark columns in the title bar (its
    // words lie less than 12 pixels apart), beside the buttons and the icon.
    const int left = 2 * desktop.board.center().x() - desktop.windowRight;
    QPair<int, int> title(-1, -1);
    QPair<int, int> run(-1, -1);
    for (int x = left; x <= desktop.windowRight; ++x) {
        bool dark = false;
        for (int y = desktop.titleMiddle - 6; y <= desktop.titleMiddle + 6 && !dark; ++y)
            dark = isDark(XGetPixel(image.get(), x, y));
        if (!dark)
            continue;
        if (run.first < 0 || x - run.second > 12)
            run = {x, x};
        run.second = x;
        if (run.second - run.first > title.second - title.first)
            title = run;
    }
    QVERIFY2(title.first >= 0, "no title in the title bar");
    QVERIFY2(title.first - left > 40,
        qPrintable(QStringLiteral("the title starts %1 pixels from the window's left end").arg(title.first - left)));

    // KWin finds the window's icon by its app_id. The icon's food square is pure blue, as nothing
    // else in a title bar is.
    int blue = 0;
    for (int y = desktop.titleMiddle - 10; y <= desktop.titleMiddle + 10; ++y) {
        for (int x = left; x < left + 40; ++x)
            blue += XGetPixel(image.get(), x, y) == 0x0000ff ? 1 : 0;
    }
    QVERIFY2(blue > 0, "no icon of the game's at the title bar's left end");

    // The icon is Breeze's menu button; KWin opens the window menu below it.
    const XServer &server = desktop.server;
    const QRect board = desktop.board;
    QVERIFY(!menuOverBoard(image.get(), board));
    const QPoint icon(left + 15, desktop.titleMiddle);
    desktop.pointAt(icon);
    server.click(icon);
    QTRY_VERIFY2_WITH_TIMEOUT(
        (image = server.grab(desktop.output)) && menuOverBoard(image.get(), board), "no window menu", timeLimit(5000));
    // Its first entry, Maximize, is greyed out for a window of one size; the next, Minimize, is not.
    const QList<int> ink = menuEntryInk(image.get(), icon.x() + 15, desktop.titleMiddle + 8);
    QVERIFY2(ink.size() >= 2, qPrintable(QStringLiteral("%1 entries in the window menu").arg(ink.size())));
    QVERIFY2(ink[0] > 0x80, qPrintable(QStringLiteral("Maximize is drawn at %1").arg(ink[0])));
    QVERIFY2(ink[1] < 0x40, qPrintable(QStringLiteral("Minimize is drawn at %1").arg(ink[1])));

    server.pressKey(XK_Escape);
    QTRY_VERIFY2_WITH_TIMEOUT((image = server.grab(desktop.output)) && !menuOverBoard(image.get(), board),
        "the window menu stayed open", timeLimit(5000));
    desktop.pointAt(WaylandDesktop::corner);
    turnsUpOnW(desktop);
    QCOMPARE(desktop.game.state(), QProcess::Running);
    windowAsFound = true;
}

void TestWayland::onSwayTheWindowFloatsAtItsOwnSizeUnderTheGamesName()
{
    if (!tested("sway"))
        QSKIP("sway is not among the compositors tested here");
    WaylandDesktop &desktop = desktopOn(Compositor::Sway);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(desktop.board.size(), boardSize);
    const QJsonObject window = desktop.swayWindow();
    QCOMPARE(window.value("type").toString(), QString("floating_con"));
    // Desktops find the game's launcher and icon by it.
    QCOMPARE(window.value("app_id").toString(), QString("org.snakegame.gridsnake"));
    QCOMPARE(window.value("name").toString(), QString("C++ OpenGL"));
    // Its title bar is sway's: the window is the game's alone.
    const QJsonObject rect = window.value("window_rect").toObject();
    QCOMPARE(QSize(rect.value("width").toInt(), rect.value("height").toInt()), QSize(239, 268));
    windowAsFound = true;
}

void TestWayland::onWestonItsForcedMaximizeKeepsTheBoardOrEndsTheGame()
{
    if (!tested("Weston"))
        QSKIP("Weston is not among the compositors tested here");
    WaylandDesktop &desktop = desktopOn(Compositor::Weston);
    if (QTest::currentTestFailed())
        return;
    // Weston maximizes a window whatever its size hints say, and ends the connection of one that
    // keeps its own size. Qt 6.8 takes the size Weston gives, and the board keeps its own in the
    // middle of it; older Qt keeps the window's size, and the game ends.
    desktop.server.pressKeys({XK_Super_L, XK_Shift_L, XK_m});
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    desktop.pointAt(WaylandDesktop::corner);
    QTest::qWait(1000);
    QCOMPARE(desktop.game.state(), QProcess::Running);
    QRect board;
    QTRY_VERIFY2_WITH_TIMEOUT((board = desktop.server.findBoard(desktop.output)).size() == boardSize,
        qPrintable(describe(board)), timeLimit(5000));
    turnsUpOnW(desktop);
#else
    QTRY_VERIFY2_WITH_TIMEOUT(desktop.game.state() == QProcess::NotRunning, "the game kept running", timeLimit(10000));
    QCOMPARE(desktop.game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(desktop.game.exitCode(), 1);
#endif
}

QTEST_GUILESS_MAIN(TestWayland)
#include "tst_wayland.moc"
