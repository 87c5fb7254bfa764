// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#ifndef WAYLANDDESKTOP_H
#define WAYLANDDESKTOP_H

#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include "xserver.h"

#include <cstdint>

enum class Compositor : std::uint8_t { Weston, Mutter, KWin, Sway };

// A Wayland compositor nested in an X server of its own, where it takes the pointer and keys that
// X sends it, with the game on it: Weston, GNOME's mutter, KDE Plasma's KWin with its Breeze
// decoration, or sway.
class WaylandDesktop
{
public:
    // The compositor draws its pointer, which could hide the snake; it waits in a corner.
    static constexpr QPoint corner{0, 559};
    static constexpr QPoint outside{1000, 700};

    WaylandDesktop() = default;
    ~WaylandDesktop();
    Q_DISABLE_COPY(WaylandDesktop)

    // Starts the compositor, then the game on it, and finds where the game's window shows; a test
    // that calls it has failed if it could not.
    void start(Compositor kind);
    // Finds where the game's window shows now; a test that calls it has failed if it could not.
    void locateWindow();
    Compositor compositorKind() const { return kind; }

    // Whether the compositor draws the window's title bar (KWin and sway) rather than the game.
    bool drawsTitleBars() const;
    // Moves the pointer onto the output at that point, entering it afresh: Weston follows the X
    // pointer by its moves from where it last entered the output, and can lose track of it.
    void pointAt(const QPoint &point) const;
    // What sway tells of the game's window (its tree node), or nothing.
    QJsonObject swayWindow() const;
    // The processor time that the game and the compositor (with its helpers) have used so far, in
    // seconds.
    double gameSeconds() const;
    double compositorSeconds() const;

    XServer server;
    QProcess compositor;
    QProcess game;
    ::Window output = 0;
    // Where the game's board shows on the output.
    QRect board;
    // The row through the middle of the window's title bar, and the window's right edge.
    int titleMiddle = 0;
    int windowRight = 0;

private:
    void startCompositor();

    Compositor kind = Compositor::Weston;
    QTemporaryDir runtime;
    // The game's own runtime folder, where the compositor runs as another user (sway).
    QTemporaryDir gameRuntime;
    QString waylandSocket;
};

#endif // WAYLANDDESKTOP_H
