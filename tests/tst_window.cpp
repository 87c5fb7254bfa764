/*
 * Checks the game window from the outside: its fixed size, its two labels, keyboard focus and the
 * timer that moves the snake. Each test builds its own Window, so no game state passes from one to
 * the next. The tests find the labels and the board as child widgets, and GameProbe wraps the
 * board to read the timer, direction and snake. Showing the window is what fills the labels and
 * sets the timer running, so the order of show() and the checks matters.
 */
#include "gameprobe.h"
#include "openglwidget.h"
#include "window.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    void theWindowIsTitledAndCannotBeResized();
    void theLabelsStayEmptyUntilTheGameStarts();
    void theLabelsSitLeftAndRightAboveTheBoard();
    void theLabelsShowEveryTextTheGameSends();
    void keysReachTheGameWithoutAClick();
    void theTimerStepsTheGame();

private:
    static QLabel *label(const Window &window, const QString &startOfText);
};

// Matches by prefix, so "Score: 1" would also find "Score: 1230"; tests that need the exact text
// compare it separately. The window keeps ownership of the result, which is null when no label
// matches.
QLabel *TestWindow::label(const Window &window, const QString &startOfText)
{
    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (label->text().startsWith(startOfText))
            return label;
    }
    return nullptr;
}

void TestWindow::theWindowIsTitledAndCannotBeResized()
{
    Window window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.windowTitle(), QString("C++ OpenGL"));
    QCOMPARE(window.size(), QSize(239, 268));

    window.resize(400, 500);
    QCOMPARE(window.size(), QSize(239, 268));
    // A window manager keeps the window at the size it asks for.
    QCOMPARE(window.windowHandle()->minimumSize(), QSize(239, 268));
    QCOMPARE(window.windowHandle()->maximumSize(), QSize(239, 268));
}

void TestWindow::theLabelsStayEmptyUntilTheGameStarts()
{
    Window window;
    const QList<QLabel *> labels = window.findChildren<QLabel *>();
    QCOMPARE(labels.size(), 2);
    for (const QLabel *label : labels) {
        QVERIFY(label->text().isEmpty());
        // family() returns the requested name, not the font the system picks, so installed fonts
        // don't affect this.
        QCOMPARE(label->font().family(), QString("Areal"));
        QCOMPARE(label->font().pointSize(), 14);
    }

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(label(window, "Score: 0"));
    QVERIFY(label(window, "Lives: 3"));
    QCOMPARE(label(window, "Score: ")->text(), QString("Score: 0"));
    QCOMPARE(label(window, "Lives: ")->text(), QString("Lives: 3"));
}

void TestWindow::theLabelsSitLeftAndRightAboveTheBoard()
{
    Window window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QLabel *score = label(window, "Score: ");
    const QLabel *lives = label(window, "Lives: ");
    const auto *board = window.findChild<OpenGLWidget *>();
    QVERIFY(score && lives && board);

    QVERIFY(score->geometry().right() < lives->geometry().left());
    QVERIFY(score->geometry().bottom() < board->geometry().top());
    QVERIFY(lives->geometry().bottom() < board->geometry().top());
    // The labels are as wide as their texts and no wider.
    QCOMPARE(score->size(), score->sizeHint());
    QCOMPARE(lives->size(), lives->sizeHint());
}

void TestWindow::theLabelsShowEveryTextTheGameSends()
{
    Window window;
    auto *board = window.findChild<OpenGLWidget *>();
    QVERIFY(board);

    // The window is never shown and no event loop runs before the checks, so the labels must
    // change during the emit itself.
    emit board->updateScore("Score: 1230");
    emit board->updateLives("Lives: 1");

    QVERIFY(label(window, "Score: 1230"));
    QVERIFY(label(window, "Lives: 1"));
}

void TestWindow::keysReachTheGameWithoutAClick()
{
    Window window;
    auto *board = window.findChild<OpenGLWidget *>();
    QVERIFY(board);
    GameProbe game(*board);
    window.show();
    // The timer already runs after show(); left on, it would move the snake during the waits
    // below.
    game.timer().stop();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QCOMPARE(QApplication::focusWidget(), board);
    // Keys go to the window, not the board, so they arrive only if the board has focus.
    QTest::keyClick(window.windowHandle(), Qt::Key_W);
    QCOMPARE(game.direction(), CellPos(0, 1));
    QTest::keyClick(window.windowHandle(), Qt::Key_Left);
    QCOMPARE(game.direction(), CellPos(-1, 0));
    // Tab would move the focus away if anything else in the window took it.
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), board);
}

void TestWindow::theTimerStepsTheGame()
{
    Window window;
    auto *board = window.findChild<OpenGLWidget *>();
    QVERIFY(board);
    GameProbe game(*board);
    window.show();

    // Control has not returned to the event loop since show(), so no timeout has been handled yet.
    QCOMPARE(game.snake(), QList<CellPos>({{5, 10}}));
    QVERIFY(game.timer().isActive());
    QCOMPARE(game.timer().interval(), 200);
    // Runs the event loop and retries until one step moves the head from (5, 10) to (6, 10).
    QTRY_COMPARE(game.snake().first(), CellPos(6, 10));
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
