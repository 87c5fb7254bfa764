// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "gameprobe.h"
#include "openglwidget.h"
#include "window.h"

#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <algorithm>

// Checks the window around the board: its title and fixed size, its two labels, and the keyboard
// focus that brings keys to the game. Each test builds its own Window, so no state passes between
// tests. The static helpers find the labels as QLabel children and put them in left-to-right
// order; the board is found as the OpenGLWidget child. Tests that look into the game wrap the
// board in a GameProbe before they show the window, since showing it starts the game.
class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    void theWindowIsTitledAndCannotBeResized();
    void theLabelsStayEmptyUntilTheGameStarts();
    void theLabelsSitLeftAndRightAboveTheBoard();
    void theLabelsShowEveryTextTheGameSends();
    void keysReachTheGameWithoutAClick();
    void theGameStartsOnceTheBoardIsShownAndStepsOnItsTimer();

private:
    static QList<QLabel *> labelsFromLeft(const Window &window);
    static QStringList labelTexts(const Window &window);
};

QList<QLabel *> TestWindow::labelsFromLeft(const Window &window)
{
    QList<QLabel *> labels = window.findChildren<QLabel *>();
    // findChildren() does not order by position; only this sort makes index 0 the left label and
    // index 1 the right one.
    std::sort(labels.begin(), labels.end(), [](const QLabel *a, const QLabel *b) { return a->x() < b->x(); });
    return labels;
}

QStringList TestWindow::labelTexts(const Window &window)
{
    QStringList texts;
    for (const QLabel *label : labelsFromLeft(window))
        texts.append(label->text());
    return texts;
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
    QCOMPARE(labelTexts(window), QStringList({"", ""}));
    for (const QLabel *label : labelsFromLeft(window)) {
        // QFont::family() gives the family that was asked for, so this holds whether or not such a
        // font is installed.
        QCOMPARE(label->font().family(), QString("Areal"));
        QCOMPARE(label->font().pointSize(), 14);
    }

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(labelTexts(window), QStringList({"Score: 0", "Lives: 3"}));
}

void TestWindow::theLabelsSitLeftAndRightAboveTheBoard()
{
    Window window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QList<QLabel *> labels = labelsFromLeft(window);
    const auto *board = window.findChild<OpenGLWidget *>();
    QVERIFY(board);

    // QRect::right() and bottom() are the last pixels inside, so the strict comparisons rule out
    // even one shared column or row.
    QVERIFY(labels[0]->geometry().right() < labels[1]->geometry().left());
    for (const QLabel *label : labels) {
        QVERIFY(label->geometry().bottom() < board->geometry().top());
        // Each label is as large as its text and no larger.
        QCOMPARE(label->size(), label->sizeHint());
    }
}

void TestWindow::theLabelsShowEveryTextTheGameSends()
{
    Window window;
    auto *board = window.findChild<OpenGLWidget *>();
    QVERIFY(board);

    // The window is not shown, so the game has not started and the only texts are those sent here.
    emit board->updateScore("Score: 1230");
    QCOMPARE(labelTexts(window), QStringList({"Score: 1230", ""}));
    emit board->updateLives("Lives: 1");
    QCOMPARE(labelTexts(window), QStringList({"Score: 1230", "Lives: 1"}));
}

void TestWindow::keysReachTheGameWithoutAClick()
{
    Window window;
    auto *board = window.findChild<OpenGLWidget *>();
    QVERIFY(board);
    GameProbe game(*board);
    window.show();
    // With the timer stopped, no step runs between a key press and its check.
    game.timer().stop();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QCOMPARE(QApplication::focusWidget(), board);
    // The key goes to the window, not to the board, so it arrives only if the board has the focus.
    QTest::keyClick(window.windowHandle(), Qt::Key_W);
    QCOMPARE(game.direction(), CellPos(0, 1));
    QTest::keyClick(window.windowHandle(), Qt::Key_Left);
    QCOMPARE(game.direction(), CellPos(-1, 0));
    // Tab would move the focus away if anything else in the window took it.
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), board);
}

void TestWindow::theGameStartsOnceTheBoardIsShownAndStepsOnItsTimer()
{
    Window window;
    auto *board = window.findChild<OpenGLWidget *>();
    QVERIFY(board);
    GameProbe game(*board);
    QVERIFY(game.snake().isEmpty());

    window.show();
    QCOMPARE(game.sentTexts(), QStringList({"Score: 0", "Lives: 3"}));
    QCOMPARE(game.snake(), QList<CellPos>({{5, 10}}));
    QVERIFY(game.timer().isActive());
    QCOMPARE(game.timer().interval(), 200);

    // The first step moves the head one cell right, from (5, 10) to (6, 10). The macro runs the
    // event loop while it waits; without that the timer could not fire.
    QTRY_COMPARE(game.snake().first(), CellPos(6, 10));
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
