// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "gameprobe.h"
#include "openglwidget.h"
#include "window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>

namespace {

// Plays a long random game in the real window and checks the rules after each step. A Player,
// driven by a seeded generator of its own, presses keys and arranges where food appears. The loop
// takes a Position before and after the step, and brokenRule() compares the two. Because the
// game's own draws are arranged before each step, the seed decides the course of play, and a
// failure can be replayed by passing the reported seed in SNAKE_SEED. The order of keys, snapshot,
// food and step must be kept.
constexpr int stepsToPlay = 100000;

// The order matters: up, left, down, right as letters, then the same four as arrows.
// steeringKeyFor() works out its index from it.
const Qt::Key steeringKeys[]
    = {Qt::Key_W, Qt::Key_A, Qt::Key_S, Qt::Key_D, Qt::Key_Up, Qt::Key_Left, Qt::Key_Down, Qt::Key_Right};
const Qt::Key otherKeys[] = {Qt::Key_Escape, Qt::Key_Space, Qt::Key_Return, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_P,
    Qt::Key_Q, Qt::Key_F1, Qt::Key_Home, Qt::Key_8, Qt::Key_Shift, Qt::Key_unknown};
const Qt::KeyboardModifier modifiers[]
    = {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier, Qt::KeypadModifier};

// The range is tested first, then that both coordinates are whole: (19, 0) passes, while (20, 0)
// and (3.5, 0) do not.
bool onTheBoard(const CellPos &cell)
{
    return cell.x() >= 0 && cell.x() < 20 && cell.y() >= 0 && cell.y() < 20 && cell.x() == int(cell.x())
        && cell.y() == int(cell.y());
}

bool allOnTheBoard(const QList<CellPos> &cells)
{
    return std::all_of(cells.begin(), cells.end(), onTheBoard);
}

// What a player can do between two steps: nothing, a few keys, or one key held down.
class Player
{
public:
    // The player has its own generator because the global one cannot be seeded and is moved
    // forward by the arranging.
    explicit Player(quint32 seed)
        : random(seed)
    {}

    void pressKeys(QWidget &widget, const CellPos &head, const CellPos &direction)
    {
        // Like a player, mostly turns away from the edge just ahead, so the snake lives to grow.
        if (!onTheBoard(head + direction) && random.bounded(4) != 0) {
            // Swapping x and y gives a direction at right angles to the current one: (1, 0)
            // becomes (0, 1), and (0, -1) becomes (-1, 0).
            const CellPos turn(direction.y(), direction.x());
            // Takes the side that stays on the board, or tosses a coin if both do. Moving right at
            // (19, 19), turn leads to (19, 20), off the board, so -turn is chosen. At (19, 0) only
            // turn stays on.
            const CellPos away
                = onTheBoard(head + turn) && (random.bounded(2) == 0 || !onTheBoard(head - turn)) ? turn : -turn;
            press(widget, steeringKeyFor(away), chooseModifiers(), 1);
            return;
        }
        // Mostly no key at all, so that the snake gets somewhere.
        const int presses = random.bounded(10) < 7 ? 0 : 1 + random.bounded(3);
        for (int i = 0; i < presses; ++i) {
            // One press in ten is held down and sends 1 to 12 key-press events.
            const int repeats = random.bounded(10) == 0 ? 1 + random.bounded(12) : 1;
            press(widget, chooseKey(), chooseModifiers(), repeats);
        }
    }

    // Places food in one step of five: on any cell, or often on the cells just ahead of the head.
    bool arrangeFood(const CellPos &head, const CellPos &direction)
    {
        // The arranging happens in both cases, since an unarranged step could place food that the
        // caller does not know about.
        if (random.bounded(5) != 0) {
            GameProbe::arrangeNoFood();
            return false;
        }
        // The cell is one to three steps ahead. At one step the head arrives as the food is
        // placed, so the item is eaten at once.
        const CellPos ahead = head + direction * float(1 + random.bounded(3));
        if (random.bounded(2) == 0 && onTheBoard(ahead))
            GameProbe::arrangeFoodAt(int(ahead.x()), int(ahead.y()));
        else
            GameProbe::arrangeFoodAt(random.bounded(20), random.bounded(20));
        return true;
    }

private:
    // The letter or the arrow that turns the snake that way.
    Qt::Key steeringKeyFor(const CellPos &direction)
    {
        // In the order of steeringKeys: up, left, down, right.
        static const QList<CellPos> ways{{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
        // The direction must be one of the four listed, as indexOf() gives -1 for others. For (0,
        // -1) it gives 2, which selects S, or Down four places further on.
        const auto way = ways.indexOf(direction);
        return steeringKeys[way + (random.bounded(2) == 0 ? 0 : 4)];
    }

    Qt::Key chooseKey()
    {
        if (random.bounded(4) != 0)
            return steeringKeys[random.bounded(int(std::size(steeringKeys)))];
        return otherKeys[random.bounded(int(std::size(otherKeys)))];
    }

    Qt::KeyboardModifiers chooseModifiers()
    {
        Qt::KeyboardModifiers chosen;
        if (random.bounded(3) == 0) {
            for (const Qt::KeyboardModifier modifier : modifiers)
                chosen.setFlag(modifier, random.bounded(2) == 0);
        }
        return chosen;
    }

    // Events after the first are marked as auto-repeat and a single release follows, as when a key
    // is held down. sendEvent() delivers each before it returns, so the direction is settled when
    // the step begins.
    static void press(QWidget &widget, Qt::Key key, Qt::KeyboardModifiers modifiers, int repeats)
    {
        for (int i = 0; i < repeats; ++i) {
            QKeyEvent pressed(QEvent::KeyPress, key, modifiers, QString(), i > 0);
            QCoreApplication::sendEvent(&widget, &pressed);
        }
        QKeyEvent released(QEvent::KeyRelease, key, modifiers);
        QCoreApplication::sendEvent(&widget, &released);
    }

    QRandomGenerator random;
};

// Holds copies, since the probe hands out references to the live fields, which the next step
// changes.
struct Position
{
    QList<CellPos> snake;
    QList<CellPos> food;
    CellPos direction;
    int score = 0;
    int lives = 0;

    static Position of(GameProbe &game)
    {
        return {game.snake(), game.food(), game.direction(), game.score(), game.lives()};
    }
};

// The first rule a step broke, or none.
const char *brokenRule(const Position &before, bool foodPlaced, const Position &after)
{
    // This check comes first because the head is read further down, and by the test before the
    // next step.
    if (after.snake.isEmpty())
        return "the snake has no cells";
    if (!allOnTheBoard(after.snake))
        return "the snake is off the board";
    if (!allOnTheBoard(after.food))
        return "food is off the board";
    if (after.food.size() > before.food.size() + 1)
        return "more than one food item appeared";
    if (after.lives < 1 || after.lives > 3)
        return "the lives are out of range";
    if (after.score < 0 || after.score % 10 != 0)
        return "the score is not a non-negative multiple of 10";

    // A crash always changes the lives, from 3 to 2, 2 to 1 or 1 to 3, so a difference marks it
    // reliably. The rules for eating and moving do not apply to such a step.
    if (after.lives != before.lives) {
        const bool gameOver = before.lives == 1;
        if (after.lives != (gameOver ? 3 : before.lives - 1))
            return "a crash did not cost exactly one life";
        if (after.score != (gameOver ? 0 : before.score))
            return "a crash changed the score";
        if (after.snake != QList<CellPos>({{5, 10}}) || !after.food.isEmpty())
            return "the board did not restart after a crash";
        return nullptr;
    }

    // Counts the items gone, including one placed in this step. With 3 before, one placed and 2
    // left, 2 were eaten, so the score must rise by 20 and the snake by 2 cells.
    const int eaten = before.food.size() + (foodPlaced ? 1 : 0) - after.food.size();
    if (eaten < 0)
        return "food vanished without being eaten";
    if (after.score != before.score + 10 * eaten)
        return "the score changed by more than what was eaten";
    if (after.snake.size() != before.snake.size() + eaten)
        return "the snake did not grow by what it ate";
    if (after.snake.first() != before.snake.first() + before.direction)
        return "the head did not move one cell";
    return nullptr;
}

// The seed SNAKE_SEED gives, or a new one where it is not set; nothing where it is not a seed.
std::optional<quint32> chooseSeed()
{
    // An empty variable counts as not set.
    const QString given = qEnvironmentVariable("SNAKE_SEED");
    if (given.isEmpty())
        return QRandomGenerator::system()->generate();
    bool valid = false;
    // Text, negative numbers and values beyond 32 bits leave valid false, while 0 is a proper
    // seed. The caller reports the failure because QFAIL returns from the function it is used in.
    const quint32 seed = given.toUInt(&valid);
    return valid ? std::optional(seed) : std::nullopt;
}

} // namespace

class TestRandomPlay : public QObject
{
    Q_OBJECT

private slots:
    void aLongRandomGameKeepsTheRulesAfterEveryStep();
};

void TestRandomPlay::aLongRandomGameKeepsTheRulesAfterEveryStep()
{
    const std::optional<quint32> chosen = chooseSeed();
    const QString largest = QString::number(std::numeric_limits<quint32>::max());
    const QString noSeed = QStringLiteral("SNAKE_SEED=%1 is no seed: it takes a whole number from 0 to %2");
    if (!chosen)
        QFAIL(qPrintable(noSeed.arg(qEnvironmentVariable("SNAKE_SEED"), largest)));
    const quint32 seed = *chosen;
    qInfo("Playing %d steps with seed %u; run with SNAKE_SEED=%u to replay them.", stepsToPlay, seed, seed);

    Window window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *board = window.findChild<OpenGLWidget *>();
    QVERIFY(board);
    GameProbe game(*board);
    // The game begins only once the board has its context, so this waits for the snake before
    // stopping the timer. From there on only the loop moves the game.
    QTRY_VERIFY(!game.snake().isEmpty());
    game.timer().stop();

    QLabel *scoreLabel = nullptr;
    QLabel *livesLabel = nullptr;
    // The labels are told apart by their text alone: one starts with "Score: ", and another is
    // taken for the lives.
    for (QLabel *label : window.findChildren<QLabel *>())
        (label->text().startsWith("Score: ") ? scoreLabel : livesLabel) = label;
    QVERIFY(scoreLabel && livesLabel);

    Player player(seed);
    int crashes = 0;
    int longest = 0;
    for (int step = 1; step <= stepsToPlay; ++step) {
        player.pressKeys(*board, game.snake().first(), game.direction());
        // Taken after the keys, so that before.direction is the direction the step will use.
        const Position before = Position::of(game);
        const bool placed = player.arrangeFood(before.snake.first(), before.direction);
        game.stepAsDrawn();
        const char *broken = brokenRule(before, placed, Position::of(game));
        if (!broken) {
            // No event loop runs between the step and this check, so the labels must be updated
            // within the step itself.
            if (scoreLabel->text() != QStringLiteral("Score: %1").arg(game.score()))
                broken = "the score label is stale";
            else if (livesLabel->text() != QStringLiteral("Lives: %1").arg(game.lives()))
                broken = "the lives label is stale";
        }
        if (broken)
            QFAIL(qPrintable(QStringLiteral("Step %1 of seed %2: %3").arg(step).arg(seed).arg(broken)));
        crashes += game.lives() != before.lives ? 1 : 0;
        longest = std::max<int>(longest, game.snake().size());
    }
    qInfo("%d crashes; the longest snake had %d cells.", crashes, longest);
}

QTEST_MAIN(TestRandomPlay)
#include "tst_randomplay.moc"
