// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#ifndef XSERVER_H
#define XSERVER_H

#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

// Xlib defines macros such as Status and None that break Qt's headers, so this header goes after them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

struct XImageDeleter
{
    void operator()(XImage *image) const { XDestroyImage(image); }
};
using XImagePointer = std::unique_ptr<XImage, XImageDeleter>;

// A virtual X server of its own, with a client connection to it, for driving a real program as a
// player and a window manager would.
class XServer
{
public:
    // Starts the server, at the given DPI as a desktop scaled to it would be or at the server's own,
    // without the WITHHELD extensions (GLX, as a remote session or a virtual machine without 3D
    // leaves it out; Composite, which an X server's configuration can turn off) and with a screen of
    // DEPTH bits a pixel, and connects; isOpen() tells whether both worked.
    explicit XServer(int dpi = 0, const QStringList &withheld = {}, int depth = 24);
    ~XServer();
    Q_DISABLE_COPY(XServer)

    bool isOpen() const;
    Display *display() const;
    bool offersGlx() const;
    // The environment for a program to start on this server.
    QProcessEnvironment environment() const;
    // The same for a helper that is not under test: a sanitized test run's preloaded sanitizer
    // would report the helper's own leaks.
    QProcessEnvironment helperEnvironment() const;

    // Starts COMMAND (the program, then its arguments) on this server and waits, events flowing,
    // until it shows a window; returns the window, or 0 if it showed none in time (TIMEOUTMS, as
    // timeLimit() stretches it).
    ::Window startAndFindWindow(QProcess &process, const QStringList &command, int timeoutMs = 60000) const;
    // Ends the server at once, as when a desktop session's X server crashes; the connection to it
    // closes first.
    void end();

    // The viewable top-level windows, such as a nested compositor's output.
    QList<::Window> viewableWindows() const;
    // The viewable top-level window of the process, or 0 while it has none.
    ::Window findWindow(qint64 pid) const;
    // The window's pixels, each as 0xRRGGBB whatever the window's depth.
    XImagePointer grab(::Window window) const;
    // Where the game's board lies in its window, found around the snake's white cell.
    QRect findBoard(::Window window) const;
    void pressKey(KeySym key) const;
    // Presses the key at that place on the keyboard, whatever the layout puts there.
    void pressKeyAt(KeyCode code) const;
    // Presses the keys in order and lets them go in reverse, as a shortcut is typed.
    void pressKeys(const QList<KeySym> &keys) const;
    // Moves the pointer and clicks the left button there, twice for a double click; points are on
    // the screen.
    void movePointer(const QPoint &point) const;
    void click(const QPoint &point, int times = 1) const;
    // Drags with the button from one point to another in small steps, holding the keys, as a
    // compositor's move and resize bindings are used.
    void drag(
        const QPoint &from, const QPoint &to, unsigned int button = Button1, const QList<KeySym> &held = {}) const;
    // Asks the window to close, as a window manager does for its close button.
    void closeWindow(::Window window) const;

private:
    // Presses the keys in order, and lets them go in reverse, without flushing.
    void holdKeys(const QList<KeySym> &keys) const;
    void releaseKeys(const QList<KeySym> &keys) const;

    QProcess server;
    Display *connection = nullptr;
};

#endif // XSERVER_H
