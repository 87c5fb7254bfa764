/*
 * Runs the built game as a separate process on a private Xvfb server and judges it from outside,
 * by window properties and pixels. One server and one display connection serve all tests, while
 * init() starts a new game for each and waits for its window. The snake test finds the board in a
 * screenshot, reads which cells are white, and follows the head by comparing successive reads.
 * Input goes in as X events: faked keys and the close message of a window manager.
 */
#include <QElapsedTimer>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int boardCells = 20;
// Only scales the time limit in followHead(); the reads themselves do not rely on it.
constexpr qint64 stepMilliseconds = 200;

using Cells = QList<QPoint>;

// The board as the X server shows it: which cells are white, read at each cell's centre.
struct BoardView
{
    // Row by row from the bottom, as readBoard() fills it: cell (5, 10) is at index 10 * 20 + 5 =
    // 205.
    QList<bool> white;

    bool isWhite(const QPoint &cell) const { return white[cell.y() * boardCells + cell.x()]; }
};

struct ImageDeleter
{
    void operator()(XImage *image) const { XDestroyImage(image); }
};
using Image = std::unique_ptr<XImage, ImageDeleter>;

bool isBoardColour(unsigned long pixel)
{
    // Blue counts as board too, so that the walk to the edges in findBoard() does not stop at a
    // blue cell.
    return pixel == 0x000000 || pixel == 0xffffff || pixel == 0x0000ff;
}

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

    void theWindowAsksForAFixedSize();
    void theSnakeStartsAtItsCellAndTurnsAsSteered();
    void closingTheWindowEndsTheProgramCleanly();

private:
    ::Window findGameWindow() const;
    Image grab() const;
    QRect findBoard() const;
    BoardView readBoard();
    Cells followHead(int steps);
    void pressKey(KeySym key);
    void closeLikeAWindowManager();

    QProcess server;
    QProcess game;
    Display *display = nullptr;
    ::Window window = 0;
    // In window pixels. readBoard() computes its sample points from it, so findBoard() must have
    // succeeded first.
    QRect board;
    // What followHead() compares the next read with. It carries over from one call to the next, so
    // a step taken between two calls is still noticed.
    BoardView last;
};

void TestProgram::initTestCase()
{
    // Windows come and go while the test looks for the game's; a request about one that has just
    // gone is not a failure.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the server goes without the preloaded library; init() takes the system environment
    // anew, so the game keeps it.
    environment.remove("LD_PRELOAD");
    server.setProcessEnvironment(environment);
    // The server picks a free display and writes its number to standard output.
    server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
    QVERIFY2(server.waitForStarted(), "Xvfb is not installed");
    QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine(), 10000);
    // The line holds only the number, so "99" and a newline become the display name ":99".
    const QByteArray name = ':' + server.readLine().trimmed();
    display = XOpenDisplay(name.constData());
    QVERIFY2(display, name.constData());
}

void TestProgram::init()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", DisplayString(display));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    game.setProcessEnvironment(environment);
    game.setProcessChannelMode(QProcess::ForwardedChannels);
    game.start(SNAKE_EXECUTABLE, QStringList());
    QVERIFY(game.waitForStarted());

    // The assignment is inside the condition, so each retry searches again until a window is
    // found.
    QTRY_VERIFY2_WITH_TIMEOUT((window = findGameWindow()), "the game's window did not appear", 20000);
}

void TestProgram::cleanup()
{
    // A test that closed its game has nothing left to end here; one that failed earlier may have.
    // The process must have finished before init() can start it again.
    if (game.state() != QProcess::NotRunning) {
        game.kill();
        game.waitForFinished();
    }
}

void TestProgram::cleanupTestCase()
{
    // The connection is closed before its server ends, since Xlib by default exits the process
    // when a connection breaks.
    if (display)
        XCloseDisplay(display);
    server.terminate();
    server.waitForFinished();
}

void TestProgram::theWindowAsksForAFixedSize()
{
    XSizeHints hints{};
    long supplied = 0;
    QVERIFY(XGetWMNormalHints(display, window, &hints, &supplied));
    // The sizes in the hints mean something only when their flags are set. Equal minimum and
    // maximum sizes tell a window manager not to offer resizing.
    QVERIFY(hints.flags & PMinSize);
    QVERIFY(hints.flags & PMaxSize);
    QCOMPARE(QSize(hints.min_width, hints.min_height), QSize(239, 268));
    QCOMPARE(QSize(hints.max_width, hints.max_height), QSize(239, 268));

    XWindowAttributes attributes;
    QVERIFY(XGetWindowAttributes(display, window, &attributes));
    QCOMPARE(QSize(attributes.width, attributes.height), QSize(239, 268));
    closeLikeAWindowManager();
}

void TestProgram::theSnakeStartsAtItsCellAndTurnsAsSteered()
{
    // Until the game has painted its white square, findBoard() returns an invalid rectangle and is
    // tried again.
    QTRY_VERIFY_WITH_TIMEOUT((board = findBoard()).isValid(), 10000);
    last = readBoard();
    Cells white;
    for (int y = 0; y < boardCells; ++y) {
        for (int x = 0; x < boardCells; ++x) {
            if (last.isWhite({x, y}))
                white.append({x, y});
        }
    }
    QCOMPARE(white, Cells({{5, 10}}));

    // Keys go where a window manager sends them, to the focused window.
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    // One step before any key shows that the snake sets off to the right by itself.
    const Cells right = followHead(1);
    pressKey(XK_w);
    const Cells up = followHead(3);
    pressKey(XK_Left);
    const Cells left = followHead(3);

    const Cells heads = Cells({{5, 10}}) + right + up + left;
    // A step missed between two reads shows as a longer straight move.
    QList<QPoint> moves;
    for (int i = 1; i < heads.size(); ++i) {
        const QPoint move = heads[i] - heads[i - 1];
        // From (6, 10) to (6, 12) the move is (0, 2), so the length is 2 and (0, 1) is added
        // twice. A move along both axes is kept as it is; it matches none of the directions below
        // and so fails the test.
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
    // Three heads were followed after the key, but the first may still have gone the old way, so
    // only two moves up are certain. The same holds for the moves left.
    QVERIFY2(i - firstTurn >= 2, qPrintable(path));
    const int secondTurn = i;
    while (i < moves.size() && moves[i] == QPoint(-1, 0))
        ++i;
    // Reaching the end of the list proves that no other move came in between or after.
    QVERIFY2(i == moves.size() && i - secondTurn >= 2, qPrintable(path));
    closeLikeAWindowManager();
}

void TestProgram::closingTheWindowEndsTheProgramCleanly()
{
    Atom *protocols = nullptr;
    int count = 0;
    QVERIFY(XGetWMProtocols(display, window, &protocols, &count));
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // A window lists this protocol to be asked to close; without it a window manager has no polite
    // way to end the program.
    QVERIFY(std::find(protocols, protocols + count, deleteWindow) != protocols + count);
    XFree(protocols);

    closeLikeAWindowManager();
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.exitCode(), 0);
}

// The game's top-level window once it is on screen; not one that an earlier game left closing.
::Window TestProgram::findGameWindow() const
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    ::Window found = 0;
    ::Window root = 0;
    ::Window parent = 0;
    ::Window *children = nullptr;
    unsigned int count = 0;
    // No window manager runs on this server to put frames around windows, so the game's window is
    // a direct child of the root.
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    for (unsigned int i = 0; i < count && !found; ++i) {
        char *title = nullptr;
        XWindowAttributes attributes;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long remaining = 0;
        unsigned char *pid = nullptr;
        // The title alone would also match an earlier game's window, so the process id decides.
        // Xlib hands out 32-bit property items as unsigned long, whatever the size of that type,
        // hence the cast.
        if (XFetchName(display, children[i], &title) && qstrcmp(title, "C++ OpenGL") == 0
            && XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable
            && XGetWindowProperty(
                   display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &remaining, &pid)
                == Success
            && items == 1 && *reinterpret_cast<unsigned long *>(pid) == static_cast<unsigned long>(game.processId()))
            found = children[i];
        // A match ends the loop through its condition and not by a break, so these are freed for
        // the matching window too.
        XFree(title);
        XFree(pid);
    }
    XFree(children);
    return found;
}

Image TestProgram::grab() const
{
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    // XGetImage() returns null when it fails; both callers check for that.
    return Image(XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap));
}

// The board is the black area around the white square; the window around it is grey.
QRect TestProgram::findBoard() const
{
    const auto image = grab();
    if (!image)
        return {};
    // A negative x stands for "not found yet" and keeps both loops going; the first white pixel
    // ends them.
    QPoint square(-1, -1);
    for (int y = 0; y < image->height && square.x() < 0; ++y) {
        for (int x = 0; x < image->width && square.x() < 0; ++x) {
            if (XGetPixel(image.get(), x, y) == 0xffffff)
                square = {x, y};
        }
    }
    if (square.x() < 0)
        return {};
    const auto onBoard = [&image](int x, int y) {
        return x >= 0 && y >= 0 && x < image->width && y < image->height && isBoardColour(XGetPixel(image.get(), x, y));
    };
    // From that pixel, walk along its row and its column until the colour is no longer one of the
    // board's.
    int left = square.x();
    int right = square.x();
    int top = square.y();
    int bottom = square.y();
    while (onBoard(left - 1, square.y()))
        --left;
    while (onBoard(right + 1, square.y()))
        ++right;
    while (onBoard(square.x(), top - 1))
        --top;
    while (onBoard(square.x(), bottom + 1))
        ++bottom;
    // A QRect made from two points includes both, so the width is right - left + 1.
    return {QPoint(left, top), QPoint(right, bottom)};
}

BoardView TestProgram::readBoard()
{
    const auto image = grab();
    BoardView view;
    for (int y = 0; y < boardCells; ++y) {
        for (int x = 0; x < boardCells; ++x) {
            // Cell (0, 0) is at the bottom left.
            const int px = board.left() + (2 * x + 1) * board.width() / (2 * boardCells);
            // The odd multiples of half a cell are the cell centres: on a board 200 pixels high,
            // row 0 is read 5 pixels above the bottom and row 10 is read 21 * 200 / 40 = 105 above
            // it.
            const int py = board.bottom() - (2 * y + 1) * board.height() / (2 * boardCells);
            // Without an image every cell reads as not white. The list still gets its 400 entries,
            // so isWhite() stays within it, and followHead() sees no new cell.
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
    // Allows ten times the expected duration, 6 seconds for three steps. When time runs out, the
    // list is shorter than asked for.
    while (heads.size() < steps && waited.elapsed() < stepMilliseconds * 10 * steps) {
        const BoardView now = readBoard();
        Cells turnedWhite;
        for (int y = 0; y < boardCells; ++y) {
            for (int x = 0; x < boardCells; ++x) {
                if (now.isWhite({x, y}) && !last.isWhite({x, y}))
                    turnedWhite.append({x, y});
            }
        }
        if (!turnedWhite.isEmpty()) {
            // With several new white cells it is unclear which is the head, so none is recorded,
            // but the comparison still moves on to this read.
            if (turnedWhite.size() == 1)
                heads.append(turnedWhite.first());
            last = now;
        }
        // Far shorter than a step, so that a step is seldom missed between two reads.
        QTest::qWait(5);
    }
    return heads;
}

void TestProgram::pressKey(KeySym key)
{
    const KeyCode code = XKeysymToKeycode(display, key);
    // XTest events pass through the server like those of a real keyboard and go to the window with
    // the input focus, which the test must have set.
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    // Xlib buffers requests; without the flush the key could stay in this process.
    XFlush(display);
}

void TestProgram::closeLikeAWindowManager()
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, which is the game.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    // Waiting here makes the exit status and code available to the caller.
    QVERIFY2(game.waitForFinished(10000), "the game kept running after its window was closed");
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
