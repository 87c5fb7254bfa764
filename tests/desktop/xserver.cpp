// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QPoint>
#include <QStringList>
#include <QThread>

// After Qt's headers: Xlib's macros break them.
#include "xserver.h"

#include "timelimit.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

namespace {

bool isBoardColour(unsigned long pixel)
{
    return pixel == 0x000000 || pixel == 0xffffff || pixel == 0x0000ff;
}

} // namespace

XServer::XServer(int dpi, const QStringList &withheld, int depth)
{
    // Windows come and go while a client looks for one; a request about a window that has just
    // gone is not a failure.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });

    // Taken first: a bad SNAKE_TIME_FACTOR ends the run before it leaves a server behind.
    const int startLimit = timeLimit(10000);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("LD_PRELOAD");
    server.setProcessEnvironment(environment);
    // The server picks a free display and writes its number to standard output.
    QStringList arguments{
        "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", QStringLiteral("1024x768x%1").arg(depth)};
    if (dpi > 0)
        arguments << "-dpi" << QString::number(dpi);
    for (const QString &extension : withheld)
        arguments << "-extension" << extension;
    server.start("Xvfb", arguments);
    if (!server.waitForStarted())
        return;
    QElapsedTimer waited;
    waited.start();
    while (!server.canReadLine() && waited.elapsed() < startLimit)
        server.waitForReadyRead(100);
    if (server.canReadLine())
        connection = XOpenDisplay((':' + server.readLine().trimmed()).constData());
    if (connection && dpi > 0) {
        // A desktop scaled to that DPI says so to its programs through this resource too.
        const QByteArray resources = "Xft.dpi:\t" + QByteArray::number(dpi) + '\n';
        XChangeProperty(connection, DefaultRootWindow(connection), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
            // NOLINTNEXTLINE(readability-redundant-casting): a size is a qsizetype on Qt 6.
            reinterpret_cast<const unsigned char *>(resources.constData()), int(resources.size()));
        XSync(connection, False);
    }
}

XServer::~XServer()
{
    end();
}

void XServer::end()
{
    if (connection)
        XCloseDisplay(connection);
    connection = nullptr;
    server.terminate();
    server.waitForFinished();
}

::Window XServer::startAndFindWindow(QProcess &process, const QStringList &command, int timeoutMs) const
{
    process.setProcessEnvironment(environment());
    process.start(command.first(), command.mid(1));
    if (!process.waitForStarted())
        return 0;
    const QDeadlineTimer deadline(timeLimit(timeoutMs));
    for (;;) {
        const ::Window window = findWindow(process.processId());
        if (window || deadline.hasExpired() || process.state() != QProcess::Running)
            return window;
        // A client that writes much to a pipe waits until the caller reads it.
        QCoreApplication::processEvents();
        QThread::usleep(500);
    }
}

bool XServer::isOpen() const
{
    return connection;
}

Display *XServer::display() const
{
    return connection;
}

bool XServer::offersGlx() const
{
    int opcode = 0;
    int event = 0;
    int error = 0;
    return XQueryExtension(connection, "GLX", &opcode, &event, &error);
}

QProcessEnvironment XServer::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", DisplayString(connection));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    return environment;
}

QProcessEnvironment XServer::helperEnvironment() const
{
    QProcessEnvironment helper = environment();
    helper.remove("LD_PRELOAD");
    return helper;
}

QList<::Window> XServer::viewableWindows() const
{
    QList<::Window> viewable;
    ::Window root = 0;
    ::Window parent = 0;
    ::Window *children = nullptr;
    unsigned int count = 0;
    XQueryTree(connection, DefaultRootWindow(connection), &root, &parent, &children, &count);
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(connection, children[i], &attributes) && attributes.map_state == IsViewable)
            viewable.append(children[i]);
    }
    XFree(children);
    return viewable;
}

::Window XServer::findWindow(qint64 pid) const
{
    const Atom pidAtom = XInternAtom(connection, "_NET_WM_PID", False);
    for (const ::Window window : viewableWindows()) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long remaining = 0;
        unsigned char *windowPid = nullptr;
        const bool found = XGetWindowProperty(connection, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &items, &remaining, &windowPid)
                == Success
            && items == 1 && *reinterpret_cast<unsigned long *>(windowPid) == static_cast<unsigned long>(pid);
        XFree(windowPid);
        if (found)
            return window;
    }
    return 0;
}

XImagePointer XServer::grab(::Window window) const
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(connection, window, &attributes))
        return nullptr;
    XImagePointer image(XGetImage(connection, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap));
    if (!image || image->depth == 24)
        return image;
    // A 16-bit window packs each channel in 5 or 6 bits, and a 32-bit one carries alpha on top.
    auto *data = static_cast<char *>(std::malloc(std::size_t(image->width) * std::size_t(image->height) * 4));
    XImagePointer rgb(XCreateImage(
        connection, attributes.visual, 24, ZPixmap, 0, data, unsigned(image->width), unsigned(image->height), 32, 0));
    if (!rgb) {
        std::free(data);
        return nullptr;
    }
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        if (mask == 0)
            return 0UL;
        const int shift = __builtin_ctzl(mask);
        const unsigned long top = mask >> shift;
        return ((pixel & mask) >> shift) * 0xff / top;
    };
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image.get(), x, y);
            XPutPixel(rgb.get(), x, y,
                channel(pixel, image->red_mask) << 16 | channel(pixel, image->green_mask) << 8
                    | channel(pixel, image->blue_mask));
        }
    }
    return rgb;
}

void XServer::pressKey(KeySym key) const
{
    pressKeys({key});
}

void XServer::pressKeyAt(KeyCode code) const
{
    XTestFakeKeyEvent(connection, code, True, CurrentTime);
    XTestFakeKeyEvent(connection, code, False, CurrentTime);
    XFlush(connection);
}

void XServer::pressKeys(const QList<KeySym> &keys) const
{
    holdKeys(keys);
    releaseKeys(keys);
    XFlush(connection);
}

void XServer::holdKeys(const QList<KeySym> &keys) const
{
    for (const KeySym key : keys)
        XTestFakeKeyEvent(connection, XKeysymToKeycode(connection, key), True, CurrentTime);
}

void XServer::releaseKeys(const QList<KeySym> &keys) const
{
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        XTestFakeKeyEvent(connection, XKeysymToKeycode(connection, *key), False, CurrentTime);
}

void XServer::movePointer(const QPoint &point) const
{
    XTestFakeMotionEvent(connection, -1, point.x(), point.y(), CurrentTime);
    XFlush(connection);
}

void XServer::click(const QPoint &point, int times) const
{
    movePointer(point);
    for (int i = 0; i < times; ++i) {
        XTestFakeButtonEvent(connection, Button1, True, 50);
        XTestFakeButtonEvent(connection, Button1, False, 50);
    }
    XFlush(connection);
}

void XServer::drag(const QPoint &from, const QPoint &to, unsigned int button, const QList<KeySym> &held) const
{
    // Each step is flushed and given time: a compositor takes moves that come too fast for a jump.
    const auto pause = [this] {
        XFlush(connection);
        QThread::msleep(50);
    };
    holdKeys(held);
    movePointer(from);
    pause();
    XTestFakeButtonEvent(connection, button, True, CurrentTime);
    pause();
    // A window that draws its own title bar asks the compositor to move it only once it has seen
    // the press, which a slow machine (or an emulated game) takes its time over; a player holds the
    // button a moment too.
    QThread::msleep(timeLimit(1000));
    const int steps = 10;
    for (int step = 1; step <= steps; ++step) {
        const QPoint point = from + (to - from) * step / steps;
        XTestFakeMotionEvent(connection, -1, point.x(), point.y(), CurrentTime);
        pause();
    }
    XTestFakeButtonEvent(connection, button, False, CurrentTime);
    releaseKeys(held);
    XFlush(connection);
}

void XServer::closeWindow(::Window window) const
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(connection, window, False, NoEventMask, &event);
    XFlush(connection);
}

// The board is the black area around the white square; the window around it is grey. White pixels
// with no board around them, such as a pointer's, are passed over.
QRect XServer::findBoard(::Window window) const
{
    const XImagePointer image = grab(window);
    if (!image)
        return {};
    const auto onBoard = [&image](int x, int y) {
        return x >= 0 && y >= 0 && x < image->width && y < image->height && isBoardColour(XGetPixel(image.get(), x, y));
    };
    constexpr int smallestBoard = 40;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            if (XGetPixel(image.get(), x, y) != 0xffffff)
                continue;
            int left = x;
            int right = x;
            int top = y;
            int bottom = y;
            while (onBoard(left - 1, y))
                --left;
            while (onBoard(right + 1, y))
                ++right;
            while (onBoard(x, top - 1))
                --top;
            while (onBoard(x, bottom + 1))
                ++bottom;
            if (right - left >= smallestBoard && bottom - top >= smallestBoard)
                return {QPoint(left, top), QPoint(right, bottom)};
        }
    }
    return {};
}
