// SPDX-License-Identifier: GPL-2.0-or-later
// Names for the numbers the game's rooms share: cell codes, ship classes and
// items, screen phases, help-panel modes, colour roles and the boards' places.
// The state record stores these as plain 16-bit numbers; code compares and
// assigns them through these names.
#pragma once

#include <cstdint>

using i16 = std::int16_t;

// Cell codes of a Grid: Water, a ship class 1..8, Spent, or a mine item 11..18.
constexpr i16 Water = 0;
constexpr i16 Spent = 9;

// Rule switches: 1 on, 2 off.
constexpr i16 SwitchOn = 1;
constexpr i16 SwitchOff = 2;

// Ship classes, the items 1..8 of the placement and of the damage tables.
constexpr i16 AircraftCarrier = 1;
constexpr i16 Drumvallor = 2;
constexpr i16 Destroyer = 3;
constexpr i16 Cruiser = 4;
constexpr i16 MineSweeper = 5;
constexpr i16 Submarine = 6;
constexpr i16 SpyShip = 7;
constexpr i16 PatrolBoat = 8;
constexpr i16 FirstShip = AircraftCarrier;
constexpr i16 LastShip = PatrolBoat;

// Mine m (1..8) is item and cell code m + MineItemBase.
constexpr i16 MineItemBase = 10;
constexpr i16 FirstMine = MineItemBase + 1;
constexpr i16 LastMine = MineItemBase + 8;

// Sides, as in `turn` and `side`.
constexpr i16 PlayerSide = 1;
constexpr i16 ComputerSide = 2;

// screenPhase: the title screen, then the item being placed (1..8, 11..18),
// then the battle and the finished game.
constexpr i16 TitlePhase = 0;
constexpr i16 BattlePhase = 19;
constexpr i16 GameOverPhase = 20;

// helpPanelMode: which text the help panel shows.
constexpr i16 HelpPlacingShips = 1;
constexpr i16 HelpLayingMines = 2;
constexpr i16 HelpFiring = 3;
constexpr i16 HelpGameOver = 4;

// Colour roles of the interface (palette indices).
constexpr int BlackColour = 0;
constexpr int FaceColour = 7;       // grey faces
constexpr int DarkColour = 8;       // dark bevel edges
constexpr int FrameColour = 9;      // blue frames
constexpr int HighlightColour = 12; // highlighted items, the winner's frame
constexpr int TextColour = 14;      // normal text
constexpr int LightColour = 15;     // light bevel edges

// A rectangle of screen pixels, corners included.
struct ScreenBox {
    int left, top, right, bottom;
};

constexpr ScreenBox WholeScreen = {0, 0, 639, 479};
// The boards' outer frames and their interiors (the cells and grid lines).
constexpr ScreenBox LeftBoardFrame = {10, 39, 296, 401};
constexpr ScreenBox RightBoardFrame = {342, 39, 628, 401};
constexpr ScreenBox LeftBoardInterior = {12, 41, 294, 399};
constexpr ScreenBox RightBoardInterior = {344, 41, 626, 399};
