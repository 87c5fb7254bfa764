// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#ifndef DECORATIONPROBE_H
#define DECORATIONPROBE_H

// Whether the Wayland compositor draws title bars for its windows (xdg-decoration), as KWin and
// sway do and GNOME's mutter and Weston do not. Asked on a connection of its own, before the
// window exists: Qt asks for the compositor's title bar on any window that does not draw its own.
// Where the game is built without Wayland, no compositor draws one.
bool compositorDrawsTitleBars();

#endif // DECORATIONPROBE_H
