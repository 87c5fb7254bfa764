// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

// Plays the game on each Wayland compositor the tests use, brings its window into the states that
// a desktop's keys give it, and prints the processor share that the game and the compositor take in
// each, beside the same build's on X11 measured just before. A window that fights its compositor
// over its size keeps both busy. Figures only: it fails when it cannot measure, never on a figure.
// Usage: bench_desktops [--short]
#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTest>

#include "gamecommand.h"
#include "processes.h"
#include "waylanddesktop.h"
#include "xserver.h"

#include <X11/keysym.h>

#include <cstdio>
#include <cstring>

namespace {

using Chords = QList<QList<KeySym>>;

int measuredMs = 10000;

// The share of one processor that the game and the compositor take over the measured time.
struct Shares
{
    double game = 0;
    double compositor = 0;
};

Shares measure(const WaylandDesktop &desktop)
{
    const QList<double> shares = processorShares(
        {[&desktop] { return desktop.gameSeconds(); }, [&desktop] { return desktop.compositorSeconds(); }}, measuredMs);
    return {shares[0], shares[1]};
}

} // namespace

Q_DECLARE_METATYPE(Compositor)
Q_DECLARE_METATYPE(Chords)

class BenchDesktops : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void processorShare_data();
    void processorShare();

private:
    static double onX11();
};

void BenchDesktops::initTestCase()
{
    std::printf("desktop\tstate\tgame_percent\tcompositor_percent\tgame_on_x11_percent\n");
}

// The game's share on a bare X server, where nothing asks anything of its window.
double BenchDesktops::onX11()
{
    XServer server;
    if (!server.isOpen())
        return -1;
    QProcess game;
    if (!server.startAndFindWindow(game, {builtGame()}))
        return -1;
    QTest::qWait(2000);
    const double share = ::processorShare(game.processId(), measuredMs);
    game.kill();
    game.waitForFinished();
    return share;
}

void BenchDesktops::processorShare_data()
{
    QTest::addColumn<Compositor>("compositor");
    QTest::addColumn<Chords>("keys");

    QTest::newRow("Weston\tshown") << Compositor::Weston << Chords();
    QTest::newRow("Weston\tfull screen") << Compositor::Weston << Chords{{XK_Super_L, XK_Shift_L, XK_f}};
    QTest::newRow("mutter\tshown") << Compositor::Mutter << Chords();
    QTest::newRow("mutter\tafter tiling left and right")
        << Compositor::Mutter << Chords{{XK_Super_L, XK_Left}, {XK_Super_L, XK_Right}};
    QTest::newRow("KWin\tshown") << Compositor::KWin << Chords();
    QTest::newRow("sway\tshown") << Compositor::Sway << Chords();
    QTest::newRow("sway\ttiled") << Compositor::Sway << Chords{{XK_Super_L, XK_Shift_L, XK_space}};
    QTest::newRow("sway\tfull screen") << Compositor::Sway << Chords{{XK_Super_L, XK_f}};
}

void BenchDesktops::processorShare()
{
    QFETCH(Compositor, compositor);
    QFETCH(Chords, keys);

    const double x11 = onX11();
    QVERIFY2(x11 >= 0, "could not play the game on X11");
    WaylandDesktop desktop;
    desktop.start(compositor);
    if (QTest::currentTestFailed())
        return;
    for (const QList<KeySym> &chord : keys) {
        desktop.server.pressKeys(chord);
        QTest::qWait(1000);
    }
    desktop.pointAt(WaylandDesktop::corner);
    QTest::qWait(2000);
    const Shares shares = measure(desktop);
    QCOMPARE(desktop.game.state(), QProcess::Running);
    std::printf(
        "%s\t%.1f\t%.1f\t%.1f\n", QTest::currentDataTag(), shares.game * 100, shares.compositor * 100, x11 * 100);
    std::fflush(stdout);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments{QString::fromLocal8Bit(argv[0]), "-silent"};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--short") == 0)
            measuredMs = 1000;
        else
            arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    BenchDesktops bench;
    return QTest::qExec(&bench, arguments);
}

#include "bench_desktops.moc"
