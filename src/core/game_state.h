// SPDX-License-Identifier: GPL-2.0-or-later
// The one shared record of the game. Every routine reads and writes these
// fields directly; the order in which routines run keeps them consistent.
// Numbers are signed 16-bit, arrays the game indexes are 1-based (element 0
// exists but is never used).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/game_numbers.h"

struct GameOptions {
    i16 islands = SwitchOff;
    i16 mineSweeping = SwitchOff;
    i16 submergeSubmarine = SwitchOff;
    i16 moveSpyShip = SwitchOff;
};

// One side's sea: columns 0..16, rows 0..20; column 16 and row 20 are border.
using Grid = std::array<std::array<i16, 21>, 17>;

struct ColourEntry {
    i16 red = 0;
    i16 green = 0;
    i16 blue = 0;
};
using ColourTable = std::array<ColourEntry, 16>;

// Levels 0..63 as the palette operations take them: red, green, blue bytes from the lowest up.
constexpr std::int32_t PackedColour(int red, int green, int blue) { return 65536 * blue + 256 * green + red; }
constexpr std::int32_t PackedColour(const ColourEntry& c) { return PackedColour(c.red, c.green, c.blue); }

struct PendingMine {
    i16 col = 0;
    i16 row = 0;
    i16 mine = 0;
};

// Sizes of the large buffers, in bytes.
constexpr int ImageBankBytes = 21023 * 2;   // 42,046
constexpr int FontBankBytes = 10241 * 2;    // 20,482
constexpr int ScreenSaveBytes = 26138 * 2;  // 52,276
constexpr int ObjectBackgroundBytes = 932 * 2;
constexpr int SpyShipBackgroundBytes = 218 * 2;

template <typename T, int N>
using Array1 = std::array<T, N + 1>;  // 1-based: elements 1..N

struct GameState {
    // The sea.
    std::array<Grid, 3> grids{};  // 1 player, 2 computer

    // Options and sound.
    GameOptions optionSettings;
    GameOptions gameOptions;
    i16 soundOn = 1;
    std::string soundLabel = "On ";

    // Turn state and statistics.
    i16 turn = 1;
    i16 shotsTaken = 0;
    i16 playerShotsPerTurn = 1;
    i16 computerShotsPerTurn = 1;
    i16 playerSinks = 0;
    i16 computerSinks = 0;
    i16 playerHits = 0;
    i16 playerMisses = 0;
    i16 computerHits = 0;
    i16 computerMisses = 0;
    Array1<i16, 8> computerShipDamage{};
    Array1<i16, 8> playerShipDamage{};
    std::array<Array1<i16, 6>, 3> panelCache{};  // [side][figure], side 1 player, 2 computer
    Array1<i16, 8> shipSize{};

    // Positions of objects (top-left pixels).
    Array1<i16, 8> computerShipX{};
    Array1<i16, 8> computerShipY{};
    Array1<i16, 8> computerShipVertical{};
    Array1<i16, 8> computerMineX{};
    Array1<i16, 8> computerMineY{};
    Array1<i16, 8> playerMineX{};
    Array1<i16, 8> playerMineY{};
    i16 submarineX = 0;
    i16 submarineY = 0;
    i16 submarineOrientation = 0;
    i16 spyShipX = 0;
    i16 spyShipY = 0;
    i16 spyShipOrientation = 0;
    std::array<std::uint8_t, SpyShipBackgroundBytes> spyShipBackground{};
    i16 sweepFrameX = 0;
    i16 sweepFrameY = 0;

    // Placement and cursor working state.
    i16 currentItem = 0;
    i16 orientation = 1;
    i16 side = 1;
    i16 originX = 12;
    i16 originY = 41;
    i16 maxX = 0;
    i16 maxY = 0;
    i16 itemX = 0;
    i16 itemY = 0;
    i16 imageWidth = 0;
    i16 imageHeight = 0;
    i16 extentCols = 0;
    i16 extentRows = 0;
    i16 col = 0;
    i16 row = 0;
    i16 placementBlocked = 0;
    i16 pendingMineCount = 0;
    Array1<PendingMine, 8> pendingMines{};
    std::array<std::uint8_t, ObjectBackgroundBytes> objectBackground{};

    // Aiming.
    i16 aimX = 477;
    i16 aimY = 212;
    i16 targetOriginX = 344;
    i16 targetOriginY = 41;

    // Phases and flags.
    i16 screenPhase = 0;
    i16 helpPanelMode = 1;
    i16 restartRequested = 0;
    i16 startupDone = 0;
    i16 targetCursorActive = 0;
    i16 submarineSubmerged = 0;
    i16 movingSpyShip = 0;
    i16 helpShowsSubmerge = 0;
    i16 helpShowsMoveSpy = 0;
    i16 sweepMode = 0;
    i16 highScoreMade = 0;
    i16 newHighScoreRank = 0;

    // Computer opponent.
    i16 searchPattern = 1;
    i16 searchStartCol = 1;
    i16 searchStartRow = 1;
    i16 searchStepCol = 1;
    i16 searchStepRow = 1;
    i16 lastSearchCol = 0;
    i16 lastSearchRow = 0;
    i16 searchStarted = 0;
    i16 targetFound = 0;
    i16 huntedClass = 0;
    i16 previousCol = 1;
    i16 previousRow = 1;
    i16 spiralLeg = 1;
    Array1<i16, 5> spiralLength{};  // legs 2..5 used
    Array1<i16, 5> spiralSteps{};
    Array1<i16, 8> lastShotHit{};
    Array1<i16, 8> trackDirection{};
    Array1<i16, 8> lastHitCol{};
    Array1<i16, 8> lastHitRow{};

    // Interface state.
    i16 mouseButtons = 0;
    i16 mouseX = 0;
    i16 mouseY = 0;
    std::string lastKey;
    const std::uint8_t* currentFont = nullptr;
    const std::uint8_t* romFont = nullptr;
    std::string playerName;
    std::string titleText;
    std::string versionText;
    std::string authorCredit;  // 15 characters, title screen
    std::string makerCredit;   // 13 characters, credit badge
    std::string datedCredit;   // 18 characters, title screen
    std::string menuTitle;
    Array1<std::string, 10> menuItems{};
    Array1<i16, 10> menuMarks{};
    i16 mouseSensitivity = 8;

    // Large buffers.
    std::array<std::uint8_t, ImageBankBytes> ImageBank{};
    std::array<std::uint8_t, FontBankBytes> FontBank{};
    std::array<std::uint8_t, ScreenSaveBytes> leftScreenSave{};
    std::array<std::uint8_t, ScreenSaveBytes> rightScreenSave{};
    ColourTable defaultColours{};
    ColourTable currentColours{};
    Array1<i16, 5> splashColours{};
};

// The single instance, alive for the whole run.
extern GameState gs;

// The shared board geometry: 19-pixel cells, origin = top-left pixel of cell 1.
i16 CellOfPixel(int pixel, int origin);
i16 PixelOfCell(int cell, int origin);
