// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#ifndef GAMEINFO_H
#define GAMEINFO_H

// What players and desktops know the game by.
namespace GameInfo {

// The window's title, which the game's message carries too.
inline constexpr char title[] = SNAKE_TITLE;
// The program's name.
inline constexpr char programName[] = SNAKE_PROGRAM_NAME;
// The name of the game's desktop entry, which desktops match its window to (its Wayland app_id);
// CMake names the desktop files after it too.
inline constexpr char appId[] = SNAKE_APP_ID;

} // namespace GameInfo

#endif // GAMEINFO_H
