// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "gameprobe.h"
#include "openglwidget.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QList>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QPair>
#include <QSignalSpy>
#include <QSurfaceFormat>
#include <QTest>
#include <QTimer>

using Cells = QList<CellPos>;
using CellColors = QList<QPair<QPoint, QColor>>;

// Compares frames drawn by the real widget, pixel by pixel, with images painted by QPainter from a
// list of cells and colours. Most tests show a StoppedBoard, write a snake and food into it
// through the probe, grab a frame and report the first pixel that differs. Further tests check
// which kind of OpenGL context was made, and that the game carries on when the widget gets a new
// one. The environment variables are read by main(), which sets the surface format, and by the
// test that checks the result.
Q_DECLARE_METATYPE(CellColors)

// A board on screen whose timer is stopped, so the game moves only when a test says so.
struct StoppedBoard
{
    OpenGLWidget widget;
    // Must follow widget, because members are initialised in the order of their declaration and
    // the probe connects to the widget's signals.
    GameProbe game{widget};

    StoppedBoard()
    {
        // At 200 x 200 a cell is exactly 10 x 10 pixels.
        widget.resize(200, 200);
        widget.show();
        // Stopped after show(), as a game that starts while the widget is being shown sets the
        // timer going.
        game.timer().stop();
    }
};

class TestRendering : public QObject
{
    Q_OBJECT

private slots:
    void theBoardDrawsOnTheKindOfOpenGLAskedFor();
    void theFirstFrameShowsTheSnakeOnBlack();
    void foodIsBlueAndTheSnakeWhite_data();
    void foodIsBlueAndTheSnakeWhite();
    void theBoardStretchesOverTheWholeArea_data();
    void theBoardStretchesOverTheWholeArea();
    void aNewContextKeepsTheOneGameGoing();

private:
    // These helpers are kept out of the private slots because Qt Test would take them for tests.
    static QImage expectedFrame(const QSize &size, const CellColors &cells);
    static QString firstDifference(const QImage &actual, const QImage &expected);
};

// What a frame of the given size must look like: black, with each listed cell filled.
QImage TestRendering::expectedFrame(const QSize &size, const CellColors &cells)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    for (const auto &[cell, color] : cells) {
        // Rows are counted from the bottom of the board but pixels from the top, so y is flipped.
        // In a 200 x 200 frame, cell (5, 10) runs from (50, 90) up to, but not including, (60,
        // 100).
        const QPoint topLeft(cell.x() * size.width() / 20, (19 - cell.y()) * size.height() / 20);
        const QPoint bottomRight((cell.x() + 1) * size.width() / 20, (20 - cell.y()) * size.height() / 20);
        // QRect takes its second corner as part of the rectangle, so one pixel comes off each way.
        // Cells listed later paint over earlier ones.
        painter.fillRect(QRect(topLeft, bottomRight - QPoint(1, 1)), color);
    }
    return image;
}

// Returns an empty string when the images match, which the callers test for.
QString TestRendering::firstDifference(const QImage &actual, const QImage &expected)
{
    // Sizes are compared first, so that the loops do not read pixels outside the expected image.
    if (actual.size() != expected.size())
        return QString("frame is %1 x %2, expected %3 x %4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            // Alpha is forced to full on both sides, so only the colours count.
            const QRgb got = actual.pixel(x, y) | 0xff000000;
            const QRgb want = expected.pixel(x, y) | 0xff000000;
            if (got != want)
                return QString("pixel (%1, %2) is #%3, expected #%4")
                    .arg(x)
                    .arg(y)
                    .arg(got, 8, 16, QChar('0'))
                    .arg(want, 8, 16, QChar('0'));
        }
    }
    return {};
}

// Run with SNAKE_OPENGL_ES set, every frame must come out the same on an OpenGL ES 2.0 context;
// with SNAKE_RENDERER set, the renderer's name must contain it.
bool openGLESAskedFor()
{
    // Being set is enough, even to an empty value.
    return qEnvironmentVariableIsSet("SNAKE_OPENGL_ES");
}

void TestRendering::theBoardDrawsOnTheKindOfOpenGLAskedFor()
{
    StoppedBoard board;
    QVERIFY(QTest::qWaitForWindowExposed(&board.widget));
    QVERIFY(board.widget.context());
    // A Qt built for OpenGL ES only, as Debian's for 32-bit ARM is, makes ES contexts whatever is asked.
    const bool onlyES = QOpenGLContext::openGLModuleType() == QOpenGLContext::LibGLES;
    QCOMPARE(board.widget.context()->isOpenGLES(), openGLESAskedFor() || onlyES);
    QVERIFY(board.game.program() && board.game.program()->isLinked());

    // Where a run names the renderer it is for, a run that quietly drew with another fails.
    const QByteArray expectedRenderer = qgetenv("SNAKE_RENDERER");
    if (!expectedRenderer.isEmpty()) {
        // glGetString() needs a current context, and outside the widget's own paint functions that
        // has to be arranged by hand.
        board.widget.makeCurrent();
        // The name is copied into a QByteArray, so it can still be read after the context is
        // released.
        const QByteArray renderer(
            reinterpret_cast<const char *>(board.widget.context()->functions()->glGetString(GL_RENDERER)));
        // Released before the check, because a failing QVERIFY2 returns from the function at once.
        board.widget.doneCurrent();
        QVERIFY2(renderer.contains(expectedRenderer), renderer.constData());
    }
}

void TestRendering::theFirstFrameShowsTheSnakeOnBlack()
{
    StoppedBoard board;
    QVERIFY(QTest::qWaitForWindowExposed(&board.widget));

    const QImage frame = board.widget.grabFramebuffer();

    const QString difference = firstDifference(frame, expectedFrame({200, 200}, {{{5, 10}, Qt::white}}));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestRendering::foodIsBlueAndTheSnakeWhite_data()
{
    QTest::addColumn<Cells>("snake");
    QTest::addColumn<Cells>("food");
    QTest::addColumn<CellColors>("expected");

    QTest::newRow("a snake and food apart")
        << Cells({{8, 4}, {8, 5}, {9, 5}}) << Cells({{2, 15}})
        << CellColors({{{8, 4}, Qt::white}, {{8, 5}, Qt::white}, {{9, 5}, Qt::white}, {{2, 15}, Qt::blue}});
    // Food is drawn over the snake, head included, so only (3, 10) stays white.
    QTest::newRow("food on the snake shows blue")
        << Cells({{5, 10}, {4, 10}, {3, 10}}) << Cells({{4, 10}, {5, 10}})
        << CellColors({{{5, 10}, Qt::blue}, {{4, 10}, Qt::blue}, {{3, 10}, Qt::white}});
    const Cells stacked{{19, 19}, {19, 19}, {19, 19}};
    QTest::newRow("several items on one cell are one square")
        << Cells({{0, 0}}) << stacked << CellColors({{{0, 0}, Qt::white}, {{19, 19}, Qt::blue}});
    // This is the list a two-cell snake has after eating on (6, 10): the new cell repeats the
    // head's cell until the snake moves on.
    QTest::newRow("a snake that has just eaten shows its head once")
        << Cells({{6, 10}, {5, 10}, {6, 10}}) << Cells() << CellColors({{{6, 10}, Qt::white}, {{5, 10}, Qt::white}});
    QTest::newRow("food fills the board's corners")
        << Cells({{10, 10}}) << Cells({{0, 0}, {19, 0}, {0, 19}, {19, 19}})
        << CellColors({{{10, 10}, Qt::white}, {{0, 0}, Qt::blue}, {{19, 0}, Qt::blue}, {{0, 19}, Qt::blue},
               {{19, 19}, Qt::blue}});
}

void TestRendering::foodIsBlueAndTheSnakeWhite()
{
    QFETCH(Cells, snake);
    QFETCH(Cells, food);
    QFETCH(CellColors, expected);

    StoppedBoard board;
    QVERIFY(QTest::qWaitForWindowExposed(&board.widget));
    board.game.snake() = snake;
    board.game.food() = food;

    // Grabbing renders a new frame, so the lists written above show without a game step or a
    // repaint.
    const QImage frame = board.widget.grabFramebuffer();

    const QString difference = firstDifference(frame, expectedFrame({200, 200}, expected));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestRendering::theBoardStretchesOverTheWholeArea_data()
{
    QTest::addColumn<QSize>("size");

    // The sizes are multiples of 20 both ways, so cell edges fall on whole pixels: 15 x 5 for the
    // wide board, 5 x 17 for the tall one and 30 x 30 for the large one.
    QTest::newRow("wide") << QSize(300, 100);
    QTest::newRow("tall") << QSize(100, 340);
    QTest::newRow("large") << QSize(600, 600);
}

void TestRendering::theBoardStretchesOverTheWholeArea()
{
    QFETCH(QSize, size);

    StoppedBoard board;
    QVERIFY(QTest::qWaitForWindowExposed(&board.widget));
    board.game.food() = {{0, 0}, {19, 19}};

    board.widget.resize(size);
    const QImage frame = board.widget.grabFramebuffer();

    const CellColors expected = {{{5, 10}, Qt::white}, {{0, 0}, Qt::blue}, {{19, 19}, Qt::blue}};
    const QString difference = firstDifference(frame, expectedFrame(size, expected));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestRendering::aNewContextKeepsTheOneGameGoing()
{
    // Qt gives the widget a new context when it moves to another top-level window.
    QWidget first;
    QWidget second;
    // Declared after both windows so that it is destroyed before them. A parent deletes its
    // children, which must not happen to a widget on the stack.
    OpenGLWidget widget(&first);
    GameProbe game(widget);
    widget.resize(200, 200);
    first.resize(200, 200);
    second.resize(200, 200);
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    QVERIFY(widget.context());
    game.snake() = {{7, 3}, {6, 3}, {5, 3}};
    game.food() = {{12, 12}};
    const QStringList sentAtStart = game.sentTexts();
    // A timer that does not tick while the test looks; a second game start would set it back to
    // a step every 200 ms.
    constexpr int anHour = 60 * 60 * 1000;
    // The changed interval doubles as a marker: if it is still an hour at the end, the game was
    // not started a second time.
    game.timer().setInterval(anHour);

    QSignalSpy oldContextGoing(widget.context(), &QOpenGLContext::aboutToBeDestroyed);
    widget.setParent(&second);
    // Changing the parent hides a widget, so it has to be shown again.
    widget.show();
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    // Proves that the old context really went away. Otherwise the checks below would pass without
    // a new context having been made.
    QTRY_COMPARE(oldContextGoing.count(), 1);
    const QImage frame = widget.grabFramebuffer();

    const CellColors expected = {{{7, 3}, Qt::white}, {{6, 3}, Qt::white}, {{5, 3}, Qt::white}, {{12, 12}, Qt::blue}};
    const QString difference = firstDifference(frame, expectedFrame({200, 200}, expected));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(game.snake().size(), 3);
    QCOMPARE(game.sentTexts(), sentAtStart);
    QVERIFY(game.timer().isActive());
    QCOMPARE(game.timer().interval(), anHour);

    // One tick is one step, however many contexts the widget has had.
    game.timer().stop();
    GameProbe::arrangeNoFood();
    // Emits the timer's signal by name, as one tick. The head starts on (7, 3) and moves right, so
    // one connection takes it to (8, 3), while a second one made for the new context would take it
    // to (9, 3).
    QVERIFY(QMetaObject::invokeMethod(&game.timer(), "timeout"));
    QCOMPARE(game.snake().first(), CellPos(8, 3));
}

// Written out instead of using QTEST_MAIN because the default surface format should be set before
// the application object exists, so that contexts made later follow it.
int main(int argc, char *argv[])
{
    if (openGLESAskedFor()) {
        QSurfaceFormat format;
        format.setRenderableType(QSurfaceFormat::OpenGLES);
        format.setVersion(2, 0);
        QSurfaceFormat::setDefaultFormat(format);
    }
    QApplication app(argc, argv);
    TestRendering test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_rendering.moc"
