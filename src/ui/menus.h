// SPDX-License-Identifier: GPL-2.0-or-later
// The main menu and the Game Options menu at each moment of the game.
#pragma once

enum class MenuMoment { TitleScreen, Placement, Battle, GameOver };

// The menu loop of a moment: runs the main menu until a choice ends it
// ("Continue", "New Game", or a special move in the battle). The caller
// restores its own pointer range and position afterwards. True when the
// choice was New Game (after a game, when a new one is already requested,
// this is how the caller tells New Game from Continue).
bool RunMainMenu(MenuMoment moment);
void RunGameOptionsMenu(MenuMoment moment);
// Sets the eight to ten items of the main menu for the moment into
// gs.menuTitle/menuItems/menuMarks and returns their count.
int BuildMainMenu(MenuMoment moment);
// "Exit Game" once confirmed: back to the text screen and out of the program.
[[noreturn]] void ExitGame();
