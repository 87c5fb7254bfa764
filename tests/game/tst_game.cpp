// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "gameprobe.h"
#include "openglwidget.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

using Cells = QList<CellPos>;

// Checks the rules of the game on boards that are never shown, so the timer does not run and the
// snake moves only when told to. A test wraps a fresh OpenGLWidget in a GameProbe, writes a
// position straight into the widget's fields, then sends keys or asks the probe for single steps.
// It reads the outcome from the same fields and from the score and lives texts the probe recorded.
// The global random generator is shared by all tests, so its next draws are arranged just before a
// step. Functions ending in _data supply rows, and Qt Test runs the matching test once per row.
Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

class TestGame : public QObject
{
    Q_OBJECT

private slots:
    void aNewWidgetWaitsForItsContext();

    void steeringKeysTurnButNeverReverse_data();
    void steeringKeysTurnButNeverReverse();
    void otherKeysChangeNothing_data();
    void otherKeysChangeNothing();
    void twoQuickTurnsReverseTheSnakeIntoItself();

    void eachStepMovesTheSnakeOneCell();
    void leavingTheBoardCostsALife_data();
    void leavingTheBoardCostsALife();
    void runningIntoItselfCostsALife_data();
    void runningIntoItselfCostsALife();
    void aBiteEndsTheStepBeforeFoodIsDrawn();
    void losingTheLastLifeStartsANewGame_data();
    void losingTheLastLifeStartsANewGame();

    void aStepDrawsTheChanceThenTheCell();
    void foodPlacedUnderTheHeadIsEatenAtOnce();
    void everyItemOnTheHeadsCellIsEaten();
    void eatenFoodGrowsTheSnakeOneCellPerItem();
    void foodOnTheBodyWaitsForTheHead();
};

// Other tests lean on these starting values: they leave the direction unset where a snake moving
// right is wanted, and count lost lives down from 3.
void TestGame::aNewWidgetWaitsForItsContext()
{
    OpenGLWidget widget;
    GameProbe game(widget);

    QVERIFY(game.snake().isEmpty());
    QVERIFY(game.food().isEmpty());
    QCOMPARE(game.score(), 0);
    QCOMPARE(game.lives(), 3);
    QCOMPARE(game.direction(), CellPos(1, 0));
    QVERIFY(!game.timer().isActive());
    // Strong focus lets the board take the keyboard by Tab as well as by a click.
    QCOMPARE(widget.focusPolicy(), Qt::StrongFocus);
}

// A row holds the direction before the key, the key with its modifiers, and the direction after
// it. Where both directions are equal, the key must leave the snake's course alone.
void TestGame::steeringKeysTurnButNeverReverse_data()
{
    QTest::addColumn<CellPos>("moving");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<CellPos>("turned");

    // y grows upwards on the board, opposite to widget coordinates, so up is (0, 1).
    const CellPos up(0, 1);
    const CellPos down(0, -1);
    const CellPos left(-1, 0);
    const CellPos right(1, 0);
    // A value streamed into a row must have exactly its column's type. A bare Qt::NoModifier is a
    // single Qt::KeyboardModifier, so it is stored here as the flags type.
    const Qt::KeyboardModifiers none = Qt::NoModifier;

    QTest::newRow("W turns a snake moving right up") << right << Qt::Key_W << none << up;
    QTest::newRow("Up turns a snake moving right up") << right << Qt::Key_Up << none << up;
    QTest::newRow("S turns a snake moving right down") << right << Qt::Key_S << none << down;
    QTest::newRow("Down turns a snake moving right down") << right << Qt::Key_Down << none << down;
    QTest::newRow("A cannot reverse a snake moving right") << right << Qt::Key_A << none << right;
    QTest::newRow("Left cannot reverse a snake moving right") << right << Qt::Key_Left << none << right;
    QTest::newRow("D keeps a snake moving right") << right << Qt::Key_D << none << right;
    QTest::newRow("Right keeps a snake moving right") << right << Qt::Key_Right << none << right;

    QTest::newRow("A turns a snake moving up left") << up << Qt::Key_A << none << left;
    QTest::newRow("D turns a snake moving up right") << up << Qt::Key_D << none << right;
    QTest::newRow("S cannot reverse a snake moving up") << up << Qt::Key_S << none << up;
    QTest::newRow("Down cannot reverse a snake moving up") << up << Qt::Key_Down << none << up;

    QTest::newRow("W cannot reverse a snake moving down") << down << Qt::Key_W << none << down;
    QTest::newRow("Up cannot reverse a snake moving down") << down << Qt::Key_Up << none << down;
    QTest::newRow("Left turns a snake moving down left") << down << Qt::Key_Left << none << left;

    QTest::newRow("D cannot reverse a snake moving left") << left << Qt::Key_D << none << left;
    QTest::newRow("Right cannot reverse a snake moving left") << left << Qt::Key_Right << none << left;
    QTest::newRow("W turns a snake moving left up") << left << Qt::Key_W << none << up;

    // Modifiers must neither hide a steering key nor get round the ban on reversing, which the
    // last row covers.
    QTest::newRow("Shift+W still turns up") << right << Qt::Key_W << Qt::KeyboardModifiers(Qt::ShiftModifier) << up;
    QTest::newRow("Ctrl+S still turns down")
        << right << Qt::Key_S << Qt::KeyboardModifiers(Qt::ControlModifier) << down;
    QTest::newRow("Alt+A still turns left") << up << Qt::Key_A << Qt::KeyboardModifiers(Qt::AltModifier) << left;
    QTest::newRow("Up on the keypad still turns up")
        << left << Qt::Key_Up << Qt::KeyboardModifiers(Qt::KeypadModifier) << up;
    QTest::newRow("Ctrl+Shift+A cannot reverse a snake moving right")
        << right << Qt::Key_A << (Qt::ControlModifier | Qt::ShiftModifier) << right;
}

void TestGame::steeringKeysTurnButNeverReverse()
{
    QFETCH(CellPos, moving);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(CellPos, turned);

    OpenGLWidget widget;
    GameProbe game(widget);
    // The same two cells serve all four directions, even left, where the body lies straight ahead.
    // No step runs here, so nothing collides, and the last check shows that a key turns the snake
    // without moving it.
    game.snake() = {{5, 10}, {4, 10}};
    game.direction() = moving;

    QTest::keyClick(&widget, key, modifiers);

    QCOMPARE(game.direction(), turned);
    QCOMPARE(game.snake(), Cells({{5, 10}, {4, 10}}));
}

void TestGame::otherKeysChangeNothing_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("Space") << Qt::Key_Space << none;
    QTest::newRow("Return") << Qt::Key_Return << none;
    QTest::newRow("Escape") << Qt::Key_Escape << none;
    QTest::newRow("Tab") << Qt::Key_Tab << none;
    QTest::newRow("Shift+Tab") << Qt::Key_Backtab << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("P") << Qt::Key_P << none;
    QTest::newRow("Q with Ctrl") << Qt::Key_Q << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("F4 with Alt") << Qt::Key_F4 << Qt::KeyboardModifiers(Qt::AltModifier);
    QTest::newRow("Page Up") << Qt::Key_PageUp << none;
    // With number lock on, the keypad's 8 arrives as a digit and not as the Up arrow, so it must
    // not steer.
    QTest::newRow("8 on the keypad") << Qt::Key_8 << Qt::KeyboardModifiers(Qt::KeypadModifier);
    QTest::newRow("Shift alone") << Qt::Key_Shift << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("a volume key") << Qt::Key_VolumeUp << none;
    QTest::newRow("an unknown key") << Qt::Key_unknown << none;
}

void TestGame::otherKeysChangeNothing()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    // All four directions are tried because a key wrongly taken for steering would go unnoticed if
    // it pointed the way the snake already moves, or straight back. Each direction gets a new
    // widget, so no change carries over.
    for (const CellPos moving : {CellPos(1, 0), CellPos(-1, 0), CellPos(0, 1), CellPos(0, -1)}) {
        OpenGLWidget widget;
        GameProbe game(widget);
        game.snake() = {{5, 10}, {5, 11}, {6, 11}};
        // The second item lies under the head, so a key that wrongly set off eating would show in
        // the food, the score and the snake.
        game.food() = {{2, 3}, {5, 10}};
        game.direction() = moving;
        game.score() = 40;
        game.lives() = 2;

        // Sent with no text: QTest can only make up the text of keys it knows.
        QTest::sendKeyEvent(QTest::Click, &widget, key, QString(), modifiers);

        QCOMPARE(game.direction(), moving);
        QCOMPARE(game.snake(), Cells({{5, 10}, {5, 11}, {6, 11}}));
        QCOMPARE(game.food(), Cells({{2, 3}, {5, 10}}));
        QCOMPARE(game.score(), 40);
        QCOMPARE(game.lives(), 2);
        QVERIFY(game.sentTexts().isEmpty());
    }
}

// A reversal is judged against the direction at the moment of the key press, not against the last
// step taken. Right to up is allowed, and so is up to left, so two presses between steps leave the
// snake facing its own neck. The step then takes the head from (5, 10) to (4, 10), which the body
// still covers, and that costs a life.
void TestGame::twoQuickTurnsReverseTheSnakeIntoItself()
{
    OpenGLWidget widget;
    GameProbe game(widget);
    game.snake() = {{5, 10}, {4, 10}, {3, 10}};

    QTest::keyClick(&widget, Qt::Key_Up);
    QTest::keyClick(&widget, Qt::Key_Left);
    QCOMPARE(game.direction(), CellPos(-1, 0));

    game.step();
    QCOMPARE(game.lives(), 2);
    QCOMPARE(game.snake(), Cells({{5, 10}}));
}

// A step adds a new head in front and drops the last cell, so the length stays at three and the
// body follows the head's path round the corner.
void TestGame::eachStepMovesTheSnakeOneCell()
{
    OpenGLWidget widget;
    GameProbe game(widget);
    game.snake() = {{5, 10}, {4, 10}, {3, 10}};

    game.step();
    QCOMPARE(game.snake(), Cells({{6, 10}, {5, 10}, {4, 10}}));

    game.direction() = CellPos(0, -1);
    game.step();
    QCOMPARE(game.snake(), Cells({{6, 9}, {6, 10}, {5, 10}}));

    QCOMPARE(game.lives(), 3);
    QVERIFY(game.sentTexts().isEmpty());
}

// stepsInside counts from the start cell (5, 10) to the edge: 19 - 5 = 14 to the right, 5 to the
// left, 19 - 10 = 9 up and 10 down. One step more leaves the board.
void TestGame::leavingTheBoardCostsALife_data()
{
    QTest::addColumn<CellPos>("moving");
    QTest::addColumn<int>("stepsInside");
    QTest::addColumn<CellPos>("lastCellInside");

    QTest::newRow("right edge") << CellPos(1, 0) << 14 << CellPos(19, 10);
    QTest::newRow("left edge") << CellPos(-1, 0) << 5 << CellPos(0, 10);
    QTest::newRow("top edge") << CellPos(0, 1) << 9 << CellPos(5, 19);
    QTest::newRow("bottom edge") << CellPos(0, -1) << 10 << CellPos(5, 0);
}

void TestGame::leavingTheBoardCostsALife()
{
    QFETCH(CellPos, moving);
    QFETCH(int, stepsInside);
    QFETCH(CellPos, lastCellInside);

    OpenGLWidget widget;
    GameProbe game(widget);
    game.snake() = {{5, 10}};
    game.direction() = moving;
    game.food() = {{12, 3}};
    game.score() = 30;

    for (int i = 0; i < stepsInside; ++i)
        game.step();
    QCOMPARE(game.snake(), Cells({lastCellInside}));
    QCOMPARE(game.lives(), 3);
    QVERIFY(game.sentTexts().isEmpty());

    // Food placed in the very step that leaves the board goes with the rest.
    game.stepPlacingFoodAt(1, 1);
    // While lives remain, a crash sends the lives text alone, keeps the score, clears the food and
    // puts a one-cell snake back on (5, 10), moving right whatever its direction was.
    QCOMPARE(game.lives(), 2);
    QCOMPARE(game.sentTexts(), QStringList({"Lives: 2"}));
    QCOMPARE(game.snake(), Cells({{5, 10}}));
    QCOMPARE(game.direction(), CellPos(1, 0));
    QVERIFY(game.food().isEmpty());
    QCOMPARE(game.score(), 30);
}

// A bite is judged after the tail has given up its cell, and these rows probe both sides of that
// rule. Rows that bite leave movedTo empty because the test does not read it for them.
void TestGame::runningIntoItselfCostsALife_data()
{
    QTest::addColumn<Cells>("snake");
    QTest::addColumn<CellPos>("moving");
    QTest::addColumn<bool>("bites");
    QTest::addColumn<Cells>("movedTo");

    QTest::newRow("a one-cell snake reverses freely")
        << Cells({{5, 10}}) << CellPos(-1, 0) << false << Cells({{4, 10}});
    QTest::newRow("a two-cell snake reverses onto the cell its tail left")
        << Cells({{5, 10}, {4, 10}}) << CellPos(-1, 0) << false << Cells({{4, 10}, {5, 10}});
    QTest::newRow("a three-cell snake reversing bites itself")
        << Cells({{5, 10}, {4, 10}, {3, 10}}) << CellPos(-1, 0) << true << Cells();
    // The head enters (6, 10), the fourth of five cells. The step frees only (7, 10), so the cell
    // is still taken. Without the fifth cell, (6, 10) would be the tail and the move allowed, as
    // in the last row.
    QTest::newRow("a snake turning into its body bites itself")
        << Cells({{5, 10}, {5, 11}, {6, 11}, {6, 10}, {7, 10}}) << CellPos(1, 0) << true << Cells();
    QTest::newRow("a snake following its own tail is safe")
        << Cells({{5, 10}, {5, 11}, {6, 11}, {6, 10}}) << CellPos(1, 0) << false
        << Cells({{6, 10}, {5, 10}, {5, 11}, {6, 11}});
}

void TestGame::runningIntoItselfCostsALife()
{
    QFETCH(Cells, snake);
    QFETCH(CellPos, moving);
    QFETCH(bool, bites);
    QFETCH(Cells, movedTo);

    OpenGLWidget widget;
    GameProbe game(widget);
    game.snake() = snake;
    game.direction() = moving;
    // No row's head comes near (0, 0), so this item disappears only if the board restarts. That
    // tells a crash from a plain move.
    game.food() = {{0, 0}};
    game.score() = 20;

    game.step();

    if (bites) {
        QCOMPARE(game.lives(), 2);
        QCOMPARE(game.sentTexts(), QStringList({"Lives: 2"}));
        QCOMPARE(game.snake(), Cells({{5, 10}}));
        QCOMPARE(game.direction(), CellPos(1, 0));
        QVERIFY(game.food().isEmpty());
    } else {
        QCOMPARE(game.lives(), 3);
        QVERIFY(game.sentTexts().isEmpty());
        QCOMPARE(game.snake(), movedTo);
        QCOMPARE(game.food(), Cells({{0, 0}}));
    }
    QCOMPARE(game.score(), 20);
}

// The order within a step matters here: the bite is found first, and the step ends without using
// up a random value.
void TestGame::aBiteEndsTheStepBeforeFoodIsDrawn()
{
    OpenGLWidget widget;
    GameProbe game(widget);
    game.snake() = {{5, 10}, {4, 10}, {3, 10}};
    game.direction() = CellPos(-1, 0);

    // The arrangement makes sure that a step which did go on to draw would place food on (7, 7).
    // Comparing generator states also catches a draw whose result was thrown away.
    GameProbe::arrangeFoodAt(7, 7);
    const QRandomGenerator before(*QRandomGenerator::global());
    game.stepAsDrawn();

    QCOMPARE(game.lives(), 2);
    QVERIFY(game.food().isEmpty());
    QVERIFY(QRandomGenerator(*QRandomGenerator::global()) == before);
}

void TestGame::losingTheLastLifeStartsANewGame_data()
{
    QTest::addColumn<Cells>("snake");
    QTest::addColumn<CellPos>("moving");

    QTest::newRow("at the board's edge") << Cells({{19, 4}}) << CellPos(1, 0);
    QTest::newRow("by biting itself") << Cells({{5, 10}, {4, 10}, {3, 10}}) << CellPos(-1, 0);
}

// Losing the only life left resets the score and the lives as well as the board, so a position
// with 50 points ends at 0 points and 3 lives.
void TestGame::losingTheLastLifeStartsANewGame()
{
    QFETCH(Cells, snake);
    QFETCH(CellPos, moving);

    OpenGLWidget widget;
    GameProbe game(widget);
    game.snake() = snake;
    game.direction() = moving;
    game.food() = {{2, 2}};
    game.score() = 50;
    game.lives() = 1;

    game.step();
    // The order of the texts is part of the check: score first, then lives.
    QCOMPARE(game.sentTexts(), QStringList({"Score: 0", "Lives: 3"}));
    QCOMPARE(game.score(), 0);
    QCOMPARE(game.lives(), 3);
    QCOMPARE(game.snake(), Cells({{5, 10}}));
    QCOMPARE(game.direction(), CellPos(1, 0));
    QVERIFY(game.food().isEmpty());

    // The same crash again shows that the new game really has three lives, and that losing one of
    // them sends no score text.
    game.snake() = snake;
    game.direction() = moving;
    game.step();
    QCOMPARE(game.sentTexts(), QStringList({"Score: 0", "Lives: 3", "Lives: 2"}));
}

// Comparing the generator with an advanced copy fixes how many values a step takes: one if the
// chance is not 0, three if it is. The probe's arranging relies on exactly these counts and on
// this order.
void TestGame::aStepDrawsTheChanceThenTheCell()
{
    OpenGLWidget widget;
    GameProbe game(widget);
    game.snake() = {{5, 10}};

    GameProbe::arrangeNoFood();
    QRandomGenerator expected(*QRandomGenerator::global());
    expected.bounded(20);
    game.stepAsDrawn();
    QVERIFY(game.food().isEmpty());
    QVERIFY(QRandomGenerator(*QRandomGenerator::global()) == expected);

    // x is drawn before y, and nothing stops food from landing on food or on the snake.
    GameProbe::arrangeFoodAt(3, 17);
    // The copy is taken after the arranging, which itself moves the global generator forward, and
    // before the step, whose three draws it has to match.
    expected = *QRandomGenerator::global();
    expected.discard(3);
    game.stepAsDrawn();
    QCOMPARE(game.food(), Cells({{3, 17}}));
    QVERIFY(QRandomGenerator(*QRandomGenerator::global()) == expected);

    game.stepPlacingFoodAt(3, 17);
    // Four steps take the head from (5, 10) to (9, 10). It crossed (7, 10) in the second, before
    // this item was placed there, so the item stays behind uneaten and the score remains 0.
    game.stepPlacingFoodAt(7, 10);
    QCOMPARE(game.food(), Cells({{3, 17}, {3, 17}, {7, 10}}));
    QCOMPARE(game.snake(), Cells({{9, 10}}));
    QCOMPARE(game.score(), 0);
}

// Within one step the head moves, food is placed and then food is eaten, in that order. The item
// on (6, 10) is therefore gone by the end of the step that placed it, and the snake has gained a
// second copy of its head's cell.
void TestGame::foodPlacedUnderTheHeadIsEatenAtOnce()
{
    OpenGLWidget widget;
    GameProbe game(widget);
    game.snake() = {{5, 10}};

    game.stepPlacingFoodAt(6, 10);

    QVERIFY(game.food().isEmpty());
    QCOMPARE(game.score(), 10);
    QCOMPARE(game.sentTexts(), QStringList({"Score: 10"}));
    QCOMPARE(game.snake(), Cells({{6, 10}, {6, 10}}));
}

// Eating reports each item by itself, so two items on one cell send 110 and then 120 instead of
// one jump. The items left over keep their order.
void TestGame::everyItemOnTheHeadsCellIsEaten()
{
    OpenGLWidget widget;
    GameProbe game(widget);
    game.snake() = {{5, 10}};
    game.food() = {{6, 10}, {0, 0}, {6, 10}, {6, 11}};
    game.score() = 100;

    game.step();

    QCOMPARE(game.food(), Cells({{0, 0}, {6, 11}}));
    QCOMPARE(game.score(), 120);
    QCOMPARE(game.sentTexts(), QStringList({"Score: 110", "Score: 120"}));
    QCOMPARE(game.snake(), Cells({{6, 10}, {6, 10}, {6, 10}}));
    QCOMPARE(game.lives(), 3);
}

// Gained cells are added at the tail as copies of the head's cell and fall into line as the snake
// moves on: two cells and two items give four cells, in a straight row after two more steps. Until
// then the snake overlaps itself without losing a life, because only a head that moves onto the
// body counts as a bite.
void TestGame::eatenFoodGrowsTheSnakeOneCellPerItem()
{
    OpenGLWidget widget;
    GameProbe game(widget);
    game.snake() = {{5, 10}, {4, 10}};
    game.food() = {{6, 10}, {6, 10}};

    game.step();
    QCOMPARE(game.snake(), Cells({{6, 10}, {5, 10}, {6, 10}, {6, 10}}));
    game.step();
    QCOMPARE(game.snake(), Cells({{7, 10}, {6, 10}, {5, 10}, {6, 10}}));
    game.step();
    QCOMPARE(game.snake(), Cells({{8, 10}, {7, 10}, {6, 10}, {5, 10}}));
    game.step();
    QCOMPARE(game.snake(), Cells({{9, 10}, {8, 10}, {7, 10}, {6, 10}}));
    QCOMPARE(game.lives(), 3);
}

void TestGame::foodOnTheBodyWaitsForTheHead()
{
    OpenGLWidget widget;
    GameProbe game(widget);
    // A snake circling a 2 x 2 square, always one cell behind its own tail.
    game.snake() = {{5, 10}, {5, 11}, {6, 11}, {6, 10}};

    // The item lands on the third cell of the moved snake. Only the head eats, so it must lie
    // there while the body passes over it.
    game.stepPlacingFoodAt(5, 11);
    QCOMPARE(game.snake(), Cells({{6, 10}, {5, 10}, {5, 11}, {6, 11}}));
    QCOMPARE(game.food(), Cells({{5, 11}}));

    // The head goes up to (6, 11), which the tail leaves in the same step, so this is no bite.
    game.direction() = CellPos(0, 1);
    game.step();
    QCOMPARE(game.food(), Cells({{5, 11}}));
    QCOMPARE(game.score(), 0);

    // Now the head itself reaches (5, 11) and eats. The fifth cell is a copy of that cell, added
    // at the tail.
    game.direction() = CellPos(-1, 0);
    game.step();
    QVERIFY(game.food().isEmpty());
    QCOMPARE(game.score(), 10);
    QCOMPARE(game.snake(), Cells({{5, 11}, {6, 11}, {6, 10}, {5, 10}, {5, 11}}));
    QCOMPARE(game.lives(), 3);
}

// QTEST_MAIN creates the application object that widgets need before the first test runs.
QTEST_MAIN(TestGame)
#include "tst_game.moc"
