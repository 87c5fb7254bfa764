// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include <QElapsedTimer>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QTest>

#include "gamecommand.h"
#include "timelimit.h"
#include "xserver.h"

#include <X11/keysym.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int boardCells = 20;
constexpr qint64 stepMilliseconds = 200;

using Cells = QList<QPoint>;

// The board as the X server shows it: which cells are white, read at each cell's centre.
struct BoardView
{
    QList<bool> white;

    bool isWhite(const QPoint &cell) const { return white[(cell.y() * boardCells) + cell.x()]; }
};

} // namespace

// Plays the built game on a fresh X server of its own, as a player and a window manager would.
class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void theWindowIsTitledAndHasItsFixedSize();
    void theWindowAsksTheWindowManagerForAFixedSize();
    void theSnakeStartsAtItsCellAndTurnsAsSteered();
    void closingTheWindowEndsTheProgramCleanly();
    void theLettersSteerWhereTheKeyboardLayoutPutsThem();

private:
    BoardView readBoard();
    Cells followHead(int steps);
    void closeLikeAWindowManager();

    std::unique_ptr<XServer> xServer;
    QProcess game;
    QElapsedTimer sinceStart;
    ::Window window = 0;
    QRect board;
    BoardView last;
};

void TestProgram::initTestCase()
{
    // With SNAKE_WITHOUT_GLX set the game is played where the X server offers no OpenGL, as the
    // Windows build is on a PC without a graphics driver: it then draws in software.
    const bool withoutGlx = qEnvironmentVariableIsSet("SNAKE_WITHOUT_GLX");
    xServer = std::make_unique<XServer>(0, withoutGlx ? QStringList{"GLX"} : QStringList{});
    QVERIFY2(xServer->isOpen(), "could not start Xvfb and connect to it");
    QCOMPARE(xServer->offersGlx(), !withoutGlx);
}

void TestProgram::init()
{
    game.setProcessChannelMode(QProcess::ForwardedChannels);
    sinceStart.start();
    window = xServer->startAndFindWindow(game, gameCommand());
    QVERIFY2(window, "the game's window did not appear");
}

void TestProgram::cleanup()
{
    if (game.state() != QProcess::NotRunning) {
        game.kill();
        game.waitForFinished();
    }
}

void TestProgram::cleanupTestCase()
{
    xServer.reset();
}

void TestProgram::theWindowIsTitledAndHasItsFixedSize()
{
    char *title = nullptr;
    QVERIFY(XFetchName(xServer->display(), window, &title));
    const QByteArray titleText(title);
    XFree(title);
    QCOMPARE(titleText, QByteArray("C++ OpenGL"));

    XWindowAttributes attributes;
    QVERIFY(XGetWindowAttributes(xServer->display(), window, &attributes));
    QCOMPARE(QSize(attributes.width, attributes.height), QSize(239, 268));
    closeLikeAWindowManager();
}

void TestProgram::theWindowAsksTheWindowManagerForAFixedSize()
{
    if (gameRunsThroughALauncher()) {
        closeLikeAWindowManager();
        // Under Wine the Windows program keeps its size itself, as on Windows, and X sees no hints.
        QSKIP("the game runs through a launcher, which passes no size hints of its own");
    }
    XSizeHints hints{};
    long supplied = 0;
    QVERIFY(XGetWMNormalHints(xServer->display(), window, &hints, &supplied));
    QVERIFY(hints.flags & PMinSize);
    QVERIFY(hints.flags & PMaxSize);
    QCOMPARE(QSize(hints.min_width, hints.min_height), QSize(239, 268));
    QCOMPARE(QSize(hints.max_width, hints.max_height), QSize(239, 268));
    closeLikeAWindowManager();
}

void TestProgram::theSnakeStartsAtItsCellAndTurnsAsSteered()
{
    const QPoint start(5, 10);
    QTRY_VERIFY_WITH_TIMEOUT((board = xServer->findBoard(window)).isValid(), timeLimit(10000));
    last = readBoard();
    const qint64 ran = sinceStart.elapsed();
    Cells white;
    for (int y = 0; y < boardCells; ++y) {
        for (int x = 0; x < boardCells; ++x) {
            if (last.isWhite({x, y}))
                white.append({x, y});
        }
    }
    // The game steps from the moment it can draw, so on a slow machine the first frame the X server
    // shows can come a step or more after the start: the snake has then gone right from its start
    // cell, no farther than the time the game has run allows.
    QCOMPARE(white.size(), 1);
    const QPoint seen = white.first();
    const qint64 stepsBeforeSeen = seen.x() - start.x();
    QVERIFY2(seen.y() == start.y() && stepsBeforeSeen >= 0 && stepsBeforeSeen <= ran / stepMilliseconds,
        qPrintable(
            QStringLiteral("the snake is first seen at (%1, %2) after %3 ms").arg(seen.x()).arg(seen.y()).arg(ran)));

    // Keys go where a window manager sends them, to the focused window.
    XSetInputFocus(xServer->display(), window, RevertToPointerRoot, CurrentTime);
    const Cells right = followHead(1);
    xServer->pressKey(XK_w);
    const Cells up = followHead(3);
    xServer->pressKey(XK_Left);
    const Cells left = followHead(3);

    const Cells heads = Cells({start, seen}) + right + up + left;
    // A step missed between two reads shows as a longer straight move.
    QList<QPoint> moves;
    for (int i = 1; i < heads.size(); ++i) {
        const QPoint move = heads[i] - heads[i - 1];
        const int length = qMax(qAbs(move.x()), qAbs(move.y()));
        for (int j = 0; j < length; ++j)
            moves.append(move.x() && move.y() ? move : move / length);
    }
    const QString path = [&heads] {
        QStringList cells;
        for (const QPoint &cell : heads)
            cells.append(QStringLiteral("(%1, %2)").arg(cell.x()).arg(cell.y()));
        return cells.join(' ');
    }();

    // A key takes effect at the next step, so the turn may come a step after the key was pressed.
    int i = 0;
    while (i < moves.size() && moves[i] == QPoint(1, 0))
        ++i;
    QVERIFY2(i >= 1, qPrintable(path));
    const int firstTurn = i;
    while (i < moves.size() && moves[i] == QPoint(0, 1))
        ++i;
    QVERIFY2(i - firstTurn >= 2, qPrintable(path));
    const int secondTurn = i;
    while (i < moves.size() && moves[i] == QPoint(-1, 0))
        ++i;
    QVERIFY2(i == moves.size() && i - secondTurn >= 2, qPrintable(path));
    closeLikeAWindowManager();
}

void TestProgram::closingTheWindowEndsTheProgramCleanly()
{
    Atom *protocols = nullptr;
    int count = 0;
    QVERIFY(XGetWMProtocols(xServer->display(), window, &protocols, &count));
    const Atom deleteWindow = XInternAtom(xServer->display(), "WM_DELETE_WINDOW", False);
    QVERIFY(std::find(protocols, protocols + count, deleteWindow) != protocols + count);
    XFree(protocols);

    closeLikeAWindowManager();
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.exitCode(), 0);
}

void TestProgram::theLettersSteerWhereTheKeyboardLayoutPutsThem()
{
    // On a French AZERTY keyboard the key where QWERTY has W types Z, and W is where QWERTY has Z.
    constexpr KeyCode qwertyW = 25;
    constexpr KeyCode qwertyZ = 52;
    QProcess layout;
    layout.setProcessEnvironment(xServer->helperEnvironment());
    layout.start("setxkbmap", {"fr"});
    QVERIFY2(layout.waitForFinished(10000) && layout.exitStatus() == QProcess::NormalExit && layout.exitCode() == 0,
        "setxkbmap could not switch the keyboard to AZERTY");
    QTRY_VERIFY_WITH_TIMEOUT((board = xServer->findBoard(window)).isValid(), timeLimit(10000));
    last = readBoard();
    XSetInputFocus(xServer->display(), window, RevertToPointerRoot, CurrentTime);

    xServer->pressKeyAt(qwertyW);
    const Cells afterZ = followHead(3);
    xServer->pressKeyAt(qwertyZ);
    const Cells afterW = followHead(3);

    // A step missed between two reads shows as a longer move, still to the right.
    QCOMPARE(afterZ.size(), 3);
    for (int i = 1; i < afterZ.size(); ++i) {
        QCOMPARE(afterZ[i].y(), afterZ[i - 1].y());
        QVERIFY(afterZ[i].x() > afterZ[i - 1].x());
    }
    QVERIFY2(
        afterW.size() == 3 && afterW.last().y() > afterZ.last().y(), "the key that types W did not turn the snake up");
    closeLikeAWindowManager();
}

BoardView TestProgram::readBoard()
{
    const XImagePointer image = xServer->grab(window);
    BoardView view;
    for (int y = 0; y < boardCells; ++y) {
        for (int x = 0; x < boardCells; ++x) {
            // Cell (0, 0) is at the bottom left.
            const int px = board.left() + ((2 * x + 1) * board.width() / (2 * boardCells));
            const int py = board.bottom() - ((2 * y + 1) * board.height() / (2 * boardCells));
            view.white.append(image && XGetPixel(image.get(), px, py) == 0xffffff);
        }
    }
    return view;
}

// The cells the head moves to over the next steps, each seen as the one cell newly turned white.
Cells TestProgram::followHead(int steps)
{
    Cells heads;
    QElapsedTimer waited;
    waited.start();
    while (heads.size() < steps && waited.elapsed() < timeLimit(int(stepMilliseconds) * 10 * steps)) {
        const BoardView now = readBoard();
        Cells turnedWhite;
        for (int y = 0; y < boardCells; ++y) {
            for (int x = 0; x < boardCells; ++x) {
                if (now.isWhite({x, y}) && !last.isWhite({x, y}))
                    turnedWhite.append({x, y});
            }
        }
        if (!turnedWhite.isEmpty()) {
            if (turnedWhite.size() == 1)
                heads.append(turnedWhite.first());
            last = now;
        }
        QTest::qWait(5);
    }
    return heads;
}

void TestProgram::closeLikeAWindowManager()
{
    xServer->closeWindow(window);
    QVERIFY2(game.waitForFinished(timeLimit(10000)), "the game kept running after its window was closed");
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
