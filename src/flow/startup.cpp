// SPDX-License-Identifier: GPL-2.0-or-later
#include "flow/startup.h"

#include <array>
#include <string>

#include "combat/help_panel.h"
#include "combat/mines.h"
#include "combat/score_panel.h"
#include "core/fatal_message.h"
#include "core/game_state.h"
#include "core/mouse.h"
#include "flow/game_actions.h"
#include "flow/turn_loop.h"
#include "platform/machine.h"
#include "platform/pc/options.h"
#include "setup/islands.h"
#include "setup/placement_check.h"
#include "setup/player_placement.h"
#include "text/text.h"
#include "ui/title_screen.h"

namespace {

// Each component lies in the VGA palette's range of 0 to 63.
constexpr std::array<ColourEntry, 16> DefaultColourTable = {{
    {0, 0, 42},   {0, 0, 0},    {18, 18, 44}, {6, 42, 42},  {35, 25, 0},  {44, 34, 7},
    {63, 63, 63}, {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {9, 38, 5},   {21, 63, 63},
    {63, 21, 21}, {21, 63, 63}, {63, 63, 21}, {63, 63, 63},
}};

// Sets the display and both colour tables in the game state. Entry 1 is missing from the lists
// below: SetUpNewGame has already set it to 0 by the time this runs.
void SetDefaultPalette() {
    for (int entry : {0, 2, 4, 5, 6, 10}) SetPaletteEntry(entry, PackedColour(DefaultColourTable[entry]));
    for (int k = 0; k < 16; ++k) gs.defaultColours[k] = DefaultColourTable[k];
    for (int k = 0; k < 16; ++k) gs.currentColours[k] = gs.defaultColours[k];
    SetPaletteEntry(13, PackedColour(DefaultColourTable[13]));
    // The remaining entries come from the table as well, not from whatever
    // palette the display starts with, so every backend shows the same colours.
    for (int entry : {3, 7, 8, 9, 11, 12, 14, 15}) SetPaletteEntry(entry, PackedColour(DefaultColourTable[entry]));
    SetBorderColour(2);
}

void CheckVideoAdapter() {
    if (DetectVideoAdapter() != 3) ShowFatalMessage(FatalMessage::NoVga);
}

// Function 0 of the mouse driver resets it and reports the number of buttons. The arguments stand
// for the driver's registers and are passed by reference, so buttons holds the answer after the
// call. The error appears only if no buttons are reported and MousePresent finds nothing either.
void ResetMouseDriver() {
    int function = 0, buttons = 0, c = 0, d = 0;
    MouseDriverCall(function, buttons, c, d);
    if (buttons == 0 && MousePresent() < 1) ShowFatalMessage(FatalMessage::NoMouse);
    // The reset puts the driver's own sensitivity back, so the player's setting has to be applied
    // again before each game.
    MouseSetSensitivity(gs.mouseSensitivity, 2 * gs.mouseSensitivity);
}

void PositionMouseForNewGame() {
    MouseSetPosition(0, 0);
    MouseShow();
    ConfineMouseTo(RightBoardInterior);
    // This point lies 8 pixels right of and below (477, 212), the corner of the cell SetUpNewGame
    // aims at first, so pointer and aim agree.
    MouseSetPosition(485, 220);
    MouseHide();
}

// Only a command line that is exactly Q turns the sound off; Q with anything after it leaves it
// on.
void ReadQuietSwitch() { gs.soundOn = CommandLineText() == "Q" ? 0 : 1; }

void RequireFile(const std::string& name) {
    if (!FileExists(name)) ShowFatalMessage(FatalMessage::MissingFile, name);
}

// The two SH files only have to exist at this point; the image and font banks are also read into
// the game state.
void LoadDataFiles() {
    RequireFile("DRMVL.SH1");
    RequireFile("DRMVL.SH2");
    RequireFile("DRMVL.IMG");
    LoadRequiredFile("DRMVL.IMG", gs.ImageBank);
    RequireFile("DRMVL.FNT");
    LoadRequiredFile("DRMVL.FNT", gs.FontBank);
}

void ResetCounters() {
    gs.side = PlayerSide;
    gs.playerShotsPerTurn = 1;
    gs.computerShotsPerTurn = 1;
    gs.turn = PlayerSide;
    gs.shotsTaken = 0;
    // This ends a restart: RunProgram loops back with the flag still at 1, and its checks after
    // SetUpNewGame would loop again if it stayed set.
    gs.restartRequested = 0;
    gs.playerSinks = gs.computerSinks = 0;
    gs.playerHits = gs.computerHits = 0;
    gs.playerMisses = gs.computerMisses = 0;
    for (int side = 1; side <= 2; ++side)
        for (int figure = 1; figure <= 6; ++figure) gs.panelCache[side][figure] = 300;
    gs.huntedClass = 0;
    gs.targetFound = 0;
    gs.searchStarted = 0;
    gs.newHighScoreRank = 0;
    gs.targetCursorActive = 0;
}

void StartSearch(i16 col, i16 row) {
    gs.previousCol = gs.searchStartCol = col;
    gs.previousRow = gs.searchStartRow = row;
}

void ChooseSearchPattern() {
    // The cast drops the fraction: a Random() of 0.5 gives 3 + 1 = 4, and values from 0 up to but
    // not including 1 give patterns 1 to 6.
    gs.searchPattern = static_cast<i16>(Random() * 6 + 1);
    gs.searchStepCol = gs.searchStepRow = 1;
    // Patterns 1 to 4 keep this first cell. Pattern 5 starts from the opposite corner (15, 19) and
    // pattern 6 from the middle of the board (8, 10).
    StartSearch(1, 1);
    if (gs.searchPattern == 5) StartSearch(15, 19);
    if (gs.searchPattern == 6) {
        StartSearch(8, 10);
        // The spiral fields are set for pattern 6 alone; under the other patterns they keep their
        // earlier values.
        gs.spiralLeg = 1;
        gs.spiralLength[2] = -1;
        gs.spiralLength[3] = gs.spiralLength[4] = gs.spiralLength[5] = 0;
        for (int leg = 1; leg <= 5; ++leg) gs.spiralSteps[leg] = 0;
    }
}

void ClearShipsAndGrids() {
    for (int k = 1; k <= 8; ++k) {
        gs.computerShipDamage[k] = gs.playerShipDamage[k] = 0;
        gs.lastShotHit[k] = gs.trackDirection[k] = 0;
        gs.playerMineX[k] = gs.playerMineY[k] = 0;
        gs.pendingMines[k] = PendingMine{};
        gs.computerMineX[k] = gs.computerMineY[k] = 0;
    }
    // The playing area is 15 columns by 19 rows. Column 16 and row 20 form a border marked Spent
    // from the start, so code looking one cell past the right or bottom edge finds no water there.
    // Index 0 is not written here.
    for (int side = 1; side <= 2; ++side)
        for (int c = 1; c <= 16; ++c)
            for (int r = 1; r <= 20; ++r) gs.grids[side][c][r] = (c == 16 || r == 20) ? Spent : Water;
}

void DrawBoard(int shift) {
    DrawBox(10 + shift, 39, 296 + shift, 401, 14);
    DrawBox(11 + shift, 40, 295 + shift, 400, 14);
    FillBox(12 + shift, 41, 294 + shift, 399, 9);
    for (int k = 0; k <= 17; ++k) {
        if (k < 14) {
            DrawLine(29 + shift + 19 * k, 41, 29 + shift + 19 * k, 399, 14);
            DrawLine(30 + shift + 19 * k, 41, 30 + shift + 19 * k, 399, 14);
        }
        // The right board's horizontal lines run two pixels further, over its frame.
        const int right = shift == 0 ? 294 : 628;
        DrawLine(12 + shift, 58 + 19 * k, right, 58 + 19 * k, 14);
        DrawLine(12 + shift, 59 + 19 * k, right, 59 + 19 * k, 14);
    }
}

}  // namespace

void DrawEmptyBoards() {
    DrawBoard(0);
    DrawBoard(332);
}

// One pass of the new-game cycle up to the empty boards. The adapter and the
// mouse driver are checked before every game. The quiet switch, the data
// files, the palette and the sensitivity are set on every pass until the
// player first chooses New Game; from then on they stay as the run has them,
// so the colours and the sensitivity set in the dialogs last.
void SetUpNewGame() {
    CheckVideoAdapter();
    SetGraphicsMode();
    SetDrawColour(15);
    SetPaletteEntry(1, 0);
    LocateRomFonts();
    gs.romFont = gs.currentFont;
    ResetMouseDriver();
    PositionMouseForNewGame();
    if (gs.startupDone == 0) {
        ReadQuietSwitch();
        LoadDataFiles();
        SetDefaultPalette();
        gs.mouseSensitivity = 8;
        // ResetMouseDriver has already run in this pass, before the value above was set, so it is
        // applied directly here, in the same one to two ratio.
        MouseSetSensitivity(8, 16);
    }
    ClearScreen();
    ResetCounters();
    ChooseSearchPattern();
    SetMenuPointer();
    ClearShipsAndGrids();
    // The title screen asks for a name only until one is given.
    if (gs.playerName.empty()) {
        EnterPlayerName();
        // Leaves before the boards are drawn; RunProgram sees the flag and starts the cycle again.
        if (gs.restartRequested == 1) return;
    }
    // The options chosen in the menu take effect from this game on.
    gs.gameOptions = gs.optionSettings;
    gs.submarineSubmerged = 0;
    gs.movingSpyShip = 0;
    gs.highScoreMade = 0;
    DrawEmptyBoards();
    gs.aimX = 477;
    gs.aimY = 212;
    gs.targetOriginX = static_cast<i16>(RightBoardInterior.left);
    gs.targetOriginY = static_cast<i16>(RightBoardInterior.top);
    gs.splashColours = {0, 15, 11, 15, 7, 15};
    gs.soundLabel = gs.soundOn == 1 ? "On " : "Off";
    gs.helpPanelMode = HelpPlacingShips;
    DrawStatusArea();
}

void RunProgram() {
    InstallGameActions();
    gs.authorCredit = "Harbour Admiral";      // 15 characters
    gs.makerCredit = "Keelson Games";         // 13
    gs.datedCredit = "Copyright (c) 1991";    // 18
    gs.titleText = "DRUMVALLOR";
    gs.versionText = "Version 2.3";
    // A given seed makes the random sequence repeatable; otherwise the time of day chooses it.
    SeedRandom(SeedGiven() ? static_cast<double>(GivenSeed()) : SecondsSinceMidnight());
    // Set once, outside the loop, so the options chosen in the menu carry over from game to game.
    gs.optionSettings = GameOptions{};

    for (;;) {
        PlayMusic("MF");
        SetUpNewGame();
        if (gs.restartRequested == 1) continue;
        if (gs.gameOptions.islands == SwitchOn) PlaceIslands();
        PlaceComputerFleet();
        LayComputerMines();
        MouseShow();
        // Placement needs the whole screen. Before the battle the pointer is confined to the right
        // board again, which AimAtPointer relies on when it works out the cell.
        ConfineMouseTo(WholeScreen);
        MouseSetPosition(320, 240);
        MouseHide();
        PlacePlayerFleet();
        if (gs.restartRequested == 1) continue;
        DrawScoreHeadings();
        // The phase changes only once the fleet is complete, because RestoreScreenAfterPage uses
        // it to choose between the placement prompt and the battle panels.
        gs.screenPhase = BattlePhase;
        gs.turn = PlayerSide;
        gs.shotsTaken = 0;
        DrawScorePanel();
        MouseShow();
        ConfineMouseTo(RightBoardInterior);
        MouseSetPosition(485, 220);
        SetTargetPointer();
        gs.targetCursorActive = 1;
        WaitMouseRelease();
        gs.helpPanelMode = HelpFiring;
        DrawHelpPanel();
        // Returns only when a restart is requested, so the loop then goes straight on to the next
        // new game.
        RunTurnLoop();
        MouseHide();
    }
}
