// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#ifndef DECORATIONPROBE_H
#define DECORATIONPROBE_H

// What the Wayland compositor offers a window, asked on a connection of its own before the window
// exists. Where the game is built without Wayland, there is no compositor to ask.

// Whether it draws title bars for its windows (xdg-decoration), as KWin and sway do and GNOME's
// mutter and Weston do not: Qt asks for the compositor's title bar on any window that does not
// draw its own.
bool compositorDrawsTitleBars();

// Whether it offers a shell that Qt can show an application's window with (xdg-shell, or an older
// or an embedded one): a compositor made to show one program full screen (Weston's
// fullscreen-shell) offers none, and the window would never appear.
bool compositorShowsWindows();

#endif // DECORATIONPROBE_H
