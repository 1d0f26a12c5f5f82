// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "combat/help_panel.h"
#include "combat/score_panel.h"
#include "core/image_bank.h"
#include "flow/play_screen.h"
#include "flow/startup.h"
#include "flow/state_json.h"
#include "flow/turn_loop.h"
#include "platform/pc/devices.h"
#include "platform/pc/files.h"
#include "support/test_backend.h"
#include "setup/player_placement.h"
#include "support/game_process.h"
#include "support/machine_fixture.h"
#include "support/screen_fixture.h"
#include "support/scripted_game.h"
#include "text/text.h"

namespace {

using scripted::Cell;

// A seed whose computer has laid no mine in the top-left corner, so that the
// carrier can be anchored there without anything going off.
int SeedWithQuietCorner() {
    for (int seed = 1; seed <= 60; ++seed) {
        GameProcess game(seed);
        const Json state = game.StateAfterInput();
        bool quiet = state["currentItem"].Int() == 1;
        for (int c = 1; c <= 4; ++c)
            for (int r = 1; r <= 8; ++r) quiet = quiet && !scripted::IsMine(Cell(state, 2, c, r));
        if (quiet) return seed;
    }
    return 0;
}

int CountInPlayerGrid(const Json& state, int code) {
    int n = 0;
    for (int c = 1; c <= 15; ++c)
        for (int r = 1; r <= 19; ++r) n += Cell(state, 1, c, r) == code;
    return n;
}

class PlacementTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { seed_ = SeedWithQuietCorner(); }
    void SetUp() override { ASSERT_GT(seed_, 0) << "no seed leaves the corner free of mines"; }
    static int seed_;
};
int PlacementTest::seed_ = 0;

TEST_F(PlacementTest, CarrierWaitsAtTheTopLeftWithItsPrompt) {
    GameProcess game(seed_);
    const Json s = game.StateAfterInput();
    EXPECT_EQ(s["currentItem"].Int(), 1);
    EXPECT_EQ(s["screenPhase"].Int(), 1);
    EXPECT_EQ(s["orientation"].Int(), 1);
    EXPECT_EQ(s["itemX"].Int(), 12);
    EXPECT_EQ(s["itemY"].Int(), 41);
    EXPECT_EQ(s["maxX"].Int(), 259);
    EXPECT_EQ(s["maxY"].Int(), 307);
    EXPECT_EQ(s["helpPanelMode"].Int(), 1);
}

// The mouse counts twice across and four times down; the anchor snaps to the
// nearest cell, a remainder of 9 pixels back to the cell it came from and one
// of 10 on to the next. A diagonal move goes both ways at once.
TEST_F(PlacementTest, MouseMovesScaleAndAnchorSnapsToTheNearestCell) {
    struct Case {
        const char* from;  // keys that take the carrier there first
        int dx, dy;
        int movedX, movedY;
        int col, row;
    };
    // (50, 79) is the top left of cell (3, 3).
    const char* const cell33 = "key PgDn\nkey PgDn";
    const Case cases[] = {
        {"", 3, 0, 18, 41, 1, 1},       {"", 5, 0, 22, 41, 2, 1},      {"", 4, 0, 20, 41, 1, 1},
        {"", 14, 0, 40, 41, 2, 1},      {"", 0, 2, 12, 49, 1, 1},      {"", 0, 3, 12, 53, 1, 2},
        {"", 0, 7, 12, 69, 1, 2},       {"", 0, 12, 12, 89, 1, 4},     {"", -3, 0, 12, 41, 1, 1},
        {"", 0, -2, 12, 41, 1, 1},      {"", 5, 3, 22, 53, 2, 2},      {cell33, -3, 3, 44, 91, 3, 4},
        {cell33, 3, -3, 56, 67, 3, 2},  {cell33, -5, -3, 40, 67, 2, 2},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(*c.from ? "from (3, 3), " : "") + "move " + std::to_string(c.dx) + "," +
                                 std::to_string(c.dy);
        GameProcess game(seed_);
        if (*c.from) game.Send(c.from);
        game.Send("mouse " + std::to_string(320 + c.dx) + " " + std::to_string(240 + c.dy));
        const Json moved = game.StateAfterInput();
        EXPECT_EQ(moved["itemX"].Int(), c.movedX) << what;
        EXPECT_EQ(moved["itemY"].Int(), c.movedY) << what;
        game.Send("click left");
        const Json anchored = game.StateAfterInput();
        ASSERT_EQ(anchored["currentItem"].Int(), 2) << what;
        EXPECT_EQ(CountInPlayerGrid(anchored, 1), 10);
        for (int col = c.col; col <= c.col + 1; ++col)
            for (int row = c.row; row <= c.row + 4; ++row)
                EXPECT_EQ(Cell(anchored, 1, col, row), 1) << what << " cell " << col << "," << row;
    }
}

// After every mouse move the pointer goes back to the centre, so each move
// counts from there again.
TEST_F(PlacementTest, PointerIsRecentredAfterEveryMove) {
    GameProcess game(seed_);
    for (int i = 0; i < 3; ++i) game.Send("mouse 325 240");
    const Json s = game.StateAfterInput();
    EXPECT_EQ(s["itemX"].Int(), 12 + 3 * 10);
    EXPECT_EQ(s["mouseX"].Int(), 320);
}

TEST_F(PlacementTest, KeysMoveByWholeCellsWithinTheRange) {
    struct Step {
        const char* key;
        int x, y;
    };
    const Step steps[] = {
        {"Right", 31, 41}, {"Right", 50, 41}, {"PgDn", 69, 60}, {"End", 50, 79},  {"PgUp", 69, 60},
        {"Home", 50, 41},  {"Down", 50, 60},  {"Left", 31, 60}, {"Home", 12, 41}, {"Left", 12, 41},
        {"Up", 12, 41},    {"End", 12, 60},
    };
    GameProcess game(seed_);
    for (const Step& step : steps) {
        game.Send(std::string("key ") + step.key);
        const Json s = game.StateAfterInput();
        EXPECT_EQ(s["itemX"].Int(), step.x) << step.key;
        EXPECT_EQ(s["itemY"].Int(), step.y) << step.key;
    }
    // Far past the right and bottom edges the carrier stops at its largest place.
    for (int i = 0; i < 20; ++i) game.Send("key PgDn");
    const Json s = game.StateAfterInput();
    EXPECT_EQ(s["itemX"].Int(), 259);
    EXPECT_EQ(s["itemY"].Int(), 307);
}

TEST_F(PlacementTest, RotationBringsTheCarrierBackIntoRangeByWholeCells) {
    struct Case {
        const char* rotate;  // script line that turns the ship
        const char* toEdge;  // key that takes it to an edge first
        int x, y;            // after the turn
    };
    const Case cases[] = {
        {"key Space", "key Right", 202, 41},   // 259 - 3 cells fits the horizontal 202
        {"click right", "key Right", 202, 41},
        {"key Space", "key Down", 12, 307},    // the horizontal range reaches lower: no change
        {"key Space", "key PgDn", 202, 307},
    };
    for (const Case& c : cases) {
        GameProcess game(seed_);
        for (int i = 0; i < 20; ++i) game.Send(c.toEdge);
        game.Send(c.rotate);
        const Json s = game.StateAfterInput();
        EXPECT_EQ(s["orientation"].Int(), 2) << c.rotate << " after " << c.toEdge;
        EXPECT_EQ(s["itemX"].Int(), c.x) << c.rotate << " after " << c.toEdge;
        EXPECT_EQ(s["itemY"].Int(), c.y) << c.rotate << " after " << c.toEdge;
        EXPECT_EQ(s["maxX"].Int(), 202);
        EXPECT_EQ(s["maxY"].Int(), 364);
        EXPECT_EQ(s["imageWidth"].Int(), 92);
        EXPECT_EQ(s["imageHeight"].Int(), 35);
    }
}

TEST_F(PlacementTest, HorizontalCarrierFillsFiveColumnsOfTwoRows) {
    GameProcess game(seed_);
    game.Send("key Space");
    game.Send("key Enter");
    const Json s = game.StateAfterInput();
    ASSERT_EQ(s["currentItem"].Int(), 2);
    EXPECT_EQ(CountInPlayerGrid(s, 1), 10);
    for (int c = 1; c <= 5; ++c)
        for (int r = 1; r <= 2; ++r) EXPECT_EQ(Cell(s, 1, c, r), 1) << c << "," << r;
    // The next ship starts vertical where the carrier was dropped.
    EXPECT_EQ(s["orientation"].Int(), 1);
    EXPECT_EQ(s["itemX"].Int(), 12);
    EXPECT_EQ(s["itemY"].Int(), 41);
    EXPECT_EQ(s["screenPhase"].Int(), 2);
}

TEST_F(PlacementTest, RefusedAnchorBeepsAndLeavesTheItemFreeToMove) {
    GameProcess game(seed_);
    game.Send("key Enter");  // the carrier at (1, 1)
    game.SoundsAfterInput();
    game.Send("key Enter");  // the Drumvallor on top of it
    const std::vector<std::string> refused = game.SoundsAfterInput();
    EXPECT_EQ(refused, std::vector<std::string>{"beep"});
    Json s = game.StateAfterInput();
    EXPECT_EQ(s["currentItem"].Int(), 2);
    EXPECT_EQ(s["placementBlocked"].Int(), 1);
    EXPECT_EQ(CountInPlayerGrid(s, 2), 0);
    game.Send("key Right");
    game.Send("key Right");
    game.Send("key Enter");
    s = game.StateAfterInput();
    EXPECT_EQ(s["currentItem"].Int(), 3);
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(Cell(s, 1, 3, r), 2);
}

TEST_F(PlacementTest, EverySoundOfThePlacement) {
    const std::vector<std::string> rotate = {"tone 101 0.2", "tone 121 0.2", "tone 141 0.2", "tone 161 0.2",
                                             "tone 181 0.2"};
    const std::vector<std::string> anchor = {"tone 262 0.1", "tone 494 0.1", "tone 262 0.1",
                                             "tone 494 0.1", "tone 262 0.1", "tone 494 0.1"};
    const std::vector<std::string> tick = {"tone 46 0.05"};
    const std::vector<std::string> none;
    struct Step {
        const char* input;
        std::vector<std::string> sounds;
    };
    const std::vector<Step> steps = {
        {"key Right", tick},          // a key moves 19 pixels: above 18, a tick
        {"mouse 323 240", none},      // 6 pixels
        {"mouse 323 240", none},      // 12
        {"mouse 323 240", none},      // 18 is not above 18
        {"mouse 323 240", tick},      // 24
        {"mouse 320 242", none},      // 8 down
        {"mouse 320 243", tick},      // 12 more: 20
        {"key Space", rotate},
        {"click right", rotate},
        {"key Enter", anchor},
        {"key S", none},              // sound off: silent moves and turns
        {"key Right", none},
        {"key Space", none},
        {"key S", none},
        {"key Right", tick},
    };
    GameProcess game(seed_);
    game.SoundsAfterInput();
    for (const Step& step : steps) {
        game.Send(step.input);
        EXPECT_EQ(game.SoundsAfterInput(), step.sounds) << step.input;
    }
}

TEST_F(PlacementTest, SoundKeyTogglesTheSwitch) {
    GameProcess game(seed_);
    game.Send("key s");
    EXPECT_EQ(game.StateAfterInput()["soundOn"].Int(), 0);
    EXPECT_EQ(game.StateAfterInput()["soundLabel"].text, "Off");
    game.Send("key S");
    const Json s = game.StateAfterInput();
    EXPECT_EQ(s["soundOn"].Int(), 1);
    EXPECT_EQ(s["soundLabel"].text, "On ");
    // The key moved nothing.
    EXPECT_EQ(s["itemX"].Int(), 12);
    EXPECT_EQ(s["itemY"].Int(), 41);
}

TEST_F(PlacementTest, WholeFleetThenMinesThenTheBattle) {
    GameProcess game(seed_);
    Json s = game.StateAfterInput();
    // Ships in columns 1 to 9 from the top, then mines down column 10.
    const int shipColumn[9] = {0, 1, 3, 4, 5, 6, 7, 8, 9};
    for (int item = 1; item <= 8; ++item) {
        ASSERT_EQ(s["currentItem"].Int(), item);
        EXPECT_EQ(s["screenPhase"].Int(), item);
        EXPECT_EQ(s["helpPanelMode"].Int(), 1);
        scripted::MoveItemTo(game, s, shipColumn[item], 1);
        game.Send("key Enter");
        s = game.StateAfterInput();
    }
    // The help panel has turned to the mines before the first one is moved.
    EXPECT_EQ(s["currentItem"].Int(), 11);
    EXPECT_EQ(s["screenPhase"].Int(), 11);
    EXPECT_EQ(s["helpPanelMode"].Int(), 2);
    EXPECT_EQ(s["maxX"].Int(), 278);
    EXPECT_EQ(s["maxY"].Int(), 383);
    EXPECT_EQ(s["submarineX"].Int(), 12 + 19 * 6);
    EXPECT_EQ(s["submarineY"].Int(), 41);
    EXPECT_EQ(s["submarineOrientation"].Int(), 1);
    EXPECT_EQ(s["spyShipX"].Int(), 12 + 19 * 7);
    EXPECT_EQ(s["spyShipOrientation"].Int(), 1);

    // While mines are laid the right button opens the menu instead of turning;
    // "Continue" (item 8 of the list at (235, 39)) goes back to the same mine,
    // which the pointer's trip to the menu has not moved.
    const int mineX = s["itemX"].Int(), mineY = s["itemY"].Int();
    game.Send("click right");
    game.Send("mouse 300 215");
    game.Send("click left");
    s = game.StateAfterInput();
    EXPECT_EQ(s["currentItem"].Int(), 11);
    EXPECT_EQ(s["itemX"].Int(), mineX);
    EXPECT_EQ(s["itemY"].Int(), mineY);
    EXPECT_EQ(s["orientation"].Int(), 1);
    EXPECT_EQ(s["mouseX"].Int(), 320);  // the pointer back at the centre
    EXPECT_EQ(s["mouseY"].Int(), 240);

    for (int mine = 1; mine <= 8; ++mine) {
        ASSERT_EQ(s["currentItem"].Int(), 10 + mine);
        const int row = 1 + 2 * mine;
        const bool quiet = Cell(s, 2, 11, row) == 0;
        scripted::MoveItemTo(game, s, 11, row);
        game.Send("key Enter");
        s = game.StateAfterInput();
        if (quiet) {
            EXPECT_EQ(Cell(s, 1, 11, row), 10 + mine);
            EXPECT_EQ(s["playerMineX"][static_cast<std::size_t>(mine - 1)].Int(), 12 + 19 * 10);
            EXPECT_EQ(s["playerMineY"][static_cast<std::size_t>(mine - 1)].Int(), 41 + 19 * (row - 1));
        }
    }
    EXPECT_EQ(s["screenPhase"].Int(), 19);
    EXPECT_EQ(s["turn"].Int(), 1);
    EXPECT_EQ(s["helpPanelMode"].Int(), 3);
    // Every ship cell is in the Grid, unless a computer mine under it went off.
    const int ships[9] = {0, 10, 4, 4, 3, 3, 3, 2, 2};
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(CountInPlayerGrid(s, k) + s["playerShipDamage"][static_cast<std::size_t>(k - 1)].Int(), ships[k])
            << "ship " << k;
}

// A ship anchored over a computer mine is hit by it at once; a mine laid on a
// computer ship hits that ship at once.
TEST(PlacementMines, MinesSettleAgainstTheComputersGridWhenAnchored) {
    int tested = 0;
    for (int seed = 1; seed <= 40 && tested < 2; ++seed) {
        GameProcess game(seed);
        Json s = game.StateAfterInput();
        // A computer mine where the patrol boat (last ship) can lie over it
        // with its lower cell, the rest of the fleet elsewhere.
        const auto mines = scripted::ComputerCells(s, scripted::IsMine);
        const auto shipCells = scripted::ComputerCells(s, scripted::IsShip);
        if (mines.empty() || shipCells.empty()) continue;
        const auto [mineCol, mineRow] = mines.back();
        if (mineRow < 2 || mineCol < 12) continue;
        for (int item = 1; item <= 7; ++item) {
            int col = 0, row = 0;
            for (int c = 1; c <= 10 && col == 0; ++c)
                for (int r = 1; r <= 19; ++r)
                    if (scripted::QuietPlace(s, item, c, r)) {
                        col = c;
                        row = r;
                        break;
                    }
            ASSERT_GT(col, 0);
            scripted::MoveItemTo(game, s, col, row);
            game.Send("key Enter");
            s = game.StateAfterInput();
        }
        ASSERT_EQ(s["currentItem"].Int(), 8);
        if (Cell(s, 1, mineCol, mineRow - 1) != 0 || Cell(s, 1, mineCol, mineRow) != 0 ||
            scripted::IsMine(Cell(s, 2, mineCol, mineRow - 1)))
            continue;
        scripted::MoveItemTo(game, s, mineCol, mineRow - 1);
        game.Send("key Enter");
        s = game.StateAfterInput();
        ASSERT_EQ(s["currentItem"].Int(), 11);
        EXPECT_EQ(s["computerHits"].Int(), 1) << "seed " << seed;
        EXPECT_EQ(s["playerShipDamage"][7].Int(), 1) << "seed " << seed;
        EXPECT_EQ(Cell(s, 2, mineCol, mineRow), 9) << "the computer's mine is spent";
        EXPECT_EQ(Cell(s, 1, mineCol, mineRow), 9) << "the patrol boat's cell is hit";
        EXPECT_EQ(s["pendingMineCount"].Int(), 0);

        // The first mine on a computer ship cell that the player's Grid leaves free.
        int col = 0, row = 0;
        for (const auto& [c, r] : shipCells)
            if (Cell(s, 1, c, r) == 0) {
                col = c;
                row = r;
                break;
            }
        ASSERT_GT(col, 0);
        const int ship = Cell(s, 2, col, row);
        scripted::MoveItemTo(game, s, col, row);
        game.Send("key Enter");
        s = game.StateAfterInput();
        EXPECT_EQ(s["currentItem"].Int(), 12);
        EXPECT_EQ(s["playerHits"].Int(), 1) << "seed " << seed;
        EXPECT_EQ(s["computerShipDamage"][static_cast<std::size_t>(ship - 1)].Int(), 1) << "seed " << seed;
        EXPECT_EQ(Cell(s, 1, col, row), 11) << "the player's mine stays armed";
        EXPECT_EQ(Cell(s, 2, col, row), 9);
        ++tested;
    }
    EXPECT_GT(tested, 0) << "no seed gave a computer mine to anchor over";
}

}  // namespace

// ---- In the test's own machine, with options set directly -------------------------

namespace {

// The end of a script: a wait for the reads that follow the last key, then a
// line that is no command, so that a placement asking for more input than the
// script gives stops the machine with an error instead of ending quietly.
constexpr const char* PastTheEnd = "wait 0.01\nthe placement asked for more input than this script gives\n";

class PlacementInProcess : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        SetStateWriter(&GameStateJson);
        for (int side = 1; side <= 2; ++side)
            for (int c = 1; c <= 16; ++c)
                for (int r = 1; r <= 20; ++r) gs.grids[side][c][r] = (c == 16 || r == 20) ? Spent : Water;
        gs.shipSize = {0, 10, 4, 4, 3, 3, 3, 2, 2};
        gs.soundOn = 0;
        gs.splashColours = {0, 15, 11, 15, 7, 15};
        DrawEmptyBoards();
    }

    void LayComputerMine(int mine, int col, int row) {
        gs.grids[2][col][row] = static_cast<i16>(10 + mine);
        gs.computerMineX[mine] = static_cast<i16>(344 + 19 * (col - 1));
        gs.computerMineY[mine] = static_cast<i16>(41 + 19 * (row - 1));
    }

    static Json ReadStateFile(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        Json state;
        std::string error;
        ParseJson(text.str(), state, error);
        return state;
    }
};

TEST_F(PlacementInProcess, MineSweeperMovesWithItsFrameAndSweepsWhenAnchored) {
    gs.gameOptions.mineSweeping = SwitchOn;
    LayComputerMine(1, 8, 5);  // a corner of the sweep area
    LayComputerMine(2, 7, 3);  // under the Mine Sweeper's own middle cell
    LayComputerMine(3, 12, 12);  // far away: stays
    const std::string tag = std::to_string(getpid());
    const std::string offered = ::testing::TempDir() + "sweeper_offered_" + tag + ".json";
    const std::string swept = ::testing::TempDir() + "sweeper_swept_" + tag + ".json";
    std::string script =
        "key Enter\n"                                   // carrier, columns 1 and 2
        "key Right\nkey Right\nkey Enter\n"             // Drumvallor, column 3
        "key Right\nkey Enter\n"                        // Destroyer, column 4
        "key Right\nkey Enter\n"                        // Cruiser, column 5
        "wait 0.01\nstate " + offered + "\n"
        "key Right\nkey Right\nkey Enter\n"             // Mine Sweeper, column 7, rows 2 to 4
        "wait 0.01\nstate " + swept + "\n"
        "key Right\nkey Right\nkey Enter\n"             // Submarine, column 9
        "key Right\nkey Enter\n"                        // Spy Ship, column 10
        "key Right\nkey Enter\n"                        // Patrol Boat, column 11
        "key Down\nkey Down\nkey Enter\n";              // first mine, column 11 row 4
    for (int mine = 2; mine <= 8; ++mine) script += "key Down\nkey Enter\n";
    HeadlessSetScript(script + PastTheEnd);
    const double start = SecondsSinceMidnight();
    PlacePlayerFleet();
    // With sound off the sweep still pauses 0.3 s before it and per cell.
    EXPECT_GE(SecondsSinceMidnight() - start, 0.3 + 15 * 0.3 - 0.06);

    // Offered after the Cruiser at the top edge, the Mine Sweeper keeps one cell clear.
    const Json atOffer = ReadStateFile(offered);
    EXPECT_EQ(atOffer["currentItem"].Int(), 5);
    EXPECT_EQ(atOffer["originX"].Int(), 31);
    EXPECT_EQ(atOffer["originY"].Int(), 60);
    EXPECT_EQ(atOffer["itemX"].Int(), 88);
    EXPECT_EQ(atOffer["itemY"].Int(), 60);
    EXPECT_EQ(atOffer["maxX"].Int(), 259);
    EXPECT_EQ(atOffer["maxY"].Int(), 326);
    EXPECT_EQ(atOffer["sweepFrameX"].Int(), 88);
    EXPECT_EQ(atOffer["sweepFrameY"].Int(), 60);

    const Json afterSweep = ReadStateFile(swept);
    std::remove(offered.c_str());
    std::remove(swept.c_str());
    EXPECT_EQ(afterSweep["currentItem"].Int(), 6);
    EXPECT_EQ(afterSweep["sweepFrameX"].Int(), 126) << "the frame followed the ship";
    for (int r = 2; r <= 4; ++r) EXPECT_EQ(gs.grids[1][7][r], 5) << "Mine Sweeper row " << r;
    EXPECT_EQ(gs.playerShipDamage[5], 0) << "the sweep does not harm the Mine Sweeper";
    EXPECT_EQ(gs.computerHits, 0);
    EXPECT_EQ(gs.grids[2][8][5], Spent);
    EXPECT_EQ(gs.grids[2][7][3], Spent);
    EXPECT_EQ(gs.grids[1][8][5], Spent) << "a swept cell of the area is spent for the player too";
    EXPECT_EQ(gs.grids[2][12][12], 13) << "a mine outside the area stays";
    EXPECT_EQ(gs.pendingMineCount, 0);
    EXPECT_EQ(gs.sweepMode, 0);

    EXPECT_EQ(gs.screenPhase, 18);
    EXPECT_EQ(gs.currentItem, 19);
    for (int mine = 1; mine <= 8; ++mine) EXPECT_EQ(gs.grids[1][11][3 + mine], 10 + mine) << "mine " << mine;
}

TEST_F(PlacementInProcess, MovingSpyShipModePlacesOnlyTheSpyShip) {
    // The move has lifted the spy ship off (5, 5)-(5, 6) already.
    gs.movingSpyShip = 1;
    gs.currentItem = 7;
    gs.side = 1;
    gs.spyShipX = 12 + 19 * 4;
    gs.spyShipY = 41 + 19 * 4;
    gs.spyShipOrientation = 1;
    gs.screenPhase = 19;
    gs.grids[1][1][1] = 1;  // something else of the fleet
    LayComputerMine(1, 7, 5);  // under the spy ship's new second cell
    HeadlessSetScript(std::string("key Right\nkey Space\nkey Enter\n") + PastTheEnd);
    PlacePlayerFleet();

    EXPECT_EQ(gs.currentItem, 7);
    EXPECT_EQ(gs.screenPhase, 19) << "the battle's phase is kept";
    EXPECT_EQ(gs.spyShipX, 12 + 19 * 5);
    EXPECT_EQ(gs.spyShipY, 41 + 19 * 4);
    EXPECT_EQ(gs.spyShipOrientation, 2);
    EXPECT_EQ(gs.grids[1][6][5], 7);
    EXPECT_EQ(gs.grids[1][7][5], Spent) << "the computer mine under it went off";
    EXPECT_EQ(gs.playerShipDamage[7], 1);
    EXPECT_EQ(gs.grids[2][7][5], Spent);
    EXPECT_EQ(0, std::memcmp(gs.spyShipBackground.data(), gs.objectBackground.data(), SpyShipBackgroundBytes));
    // The saved background is the board under the horizontal spy ship: 36 x 17.
    EXPECT_EQ(gs.spyShipBackground[0] | gs.spyShipBackground[1] << 8, 36);
    EXPECT_EQ(gs.spyShipBackground[2] | gs.spyShipBackground[3] << 8, 17);
}

// The prompt strip above the left board, taken by each `state` line.
std::vector<std::vector<std::uint8_t>>& PromptShots() {
    static std::vector<std::vector<std::uint8_t>> shots;
    return shots;
}

std::vector<std::uint8_t> PromptStrip() {
    std::vector<std::uint8_t> strip;
    for (int y = 0; y < 39; ++y)
        for (int x = 0; x < 640; ++x) strip.push_back(static_cast<std::uint8_t>(GetPixel(x, y)));
    return strip;
}

std::string TakePromptShot() {
    PromptShots().push_back(PromptStrip());
    return "{}";
}

void DrawShadowedPrompt(const std::string& text, int x) {
    SelectFont("BOLD");
    DrawTextAt(gs.currentFont, text, x + 2, 14, 9, 1);
    DrawTextAt(gs.currentFont, text, x + 1, 13, 9, 1);
    DrawTextAt(gs.currentFont, text, x, 12, 9, 15);
}

// Each ship and the first mine get their name after "Place your"; the later
// mines keep the prompt, and the last one takes it away.
TEST_F(PlacementInProcess, PromptNamesEachItemInTurn) {
    SetStateWriter(&TakePromptShot);
    PromptShots().clear();
    const std::string shot = "wait 0.01\nstate -\n";
    std::string script = shot + "key Enter\n" + shot + "key Right\nkey Right\nkey Enter\n" + shot;
    for (int ship = 3; ship <= 8; ++ship) script += "key Right\nkey Enter\n" + shot;  // columns 4 to 9
    script += "key Right\nkey Enter\n" + shot;                                      // first mine, column 10
    for (int mine = 2; mine <= 7; ++mine) script += "key Down\nkey Enter\n" + shot;
    script += "key Down\nkey Enter\n";
    HeadlessSetScript(script + PastTheEnd);
    PlacePlayerFleet();
    SetStateWriter(&GameStateJson);
    const std::vector<std::vector<std::uint8_t>> shots = PromptShots();
    ASSERT_EQ(shots.size(), 16u);
    const std::vector<std::uint8_t> atTheEnd = PromptStrip();

    // What the strip must show after each step, drawn the way the prompt is built.
    ClearScreen();
    DrawShadowedPrompt("Place your Aircraft Carrier...", 21);
    EXPECT_EQ(shots[0], PromptStrip()) << "the carrier's prompt";
    const char* const names[] = {"Drumvallor", "Destroyer", "Cruiser",     "Mine Sweeper",
                                 "Submarine",  "Spy Ship",  "Patrol Boat", "Mines"};
    for (int k = 0; k < 8; ++k) {
        FillBox(120, 13, 289, 28, 0);
        DrawShadowedPrompt(std::string(names[k]) + "...", 120);
        EXPECT_EQ(shots[static_cast<std::size_t>(k + 1)], PromptStrip()) << "after item " << k + 1 << ": " << names[k];
    }
    for (std::size_t k = 9; k < 16; ++k) EXPECT_EQ(shots[k], shots[8]) << "the mines' prompt stays, shot " << k;
    FillBox(21, 13, 289, 28, 0);
    EXPECT_EQ(atTheEnd, PromptStrip()) << "after the last mine";
    EXPECT_EQ(gs.currentItem, 19);
}

}  // namespace

// ---- The play screen around a full-screen page -----------------------------------------

namespace {

class PageTest : public PlacementInProcess {
protected:
    // A battle under way: both panels drawn, a ship sunk on each side.
    void PlayABattle() {
        gs.grids[2][3][3] = gs.grids[2][3][4] = 8;
        gs.computerShipX[8] = 344 + 38;
        gs.computerShipY[8] = 41 + 38;
        gs.computerShipVertical[8] = 1;
        gs.grids[1][1][1] = gs.grids[1][1][2] = 8;
        gs.searchPattern = 2;
        gs.previousCol = gs.previousRow = gs.searchStartCol = gs.searchStartRow = 1;
        gs.originX = 12;
        gs.originY = 41;
        for (auto& side : gs.panelCache) side.fill(300);
        gs.helpPanelMode = 3;
        DrawStatusArea();
        DrawScoreHeadings();
        gs.screenPhase = 19;
        gs.turn = 1;
        DrawScorePanel();
        for (int row : {3, 4}) {
            gs.turn = 1;
            gs.shotsTaken = 0;
            gs.mouseX = 344 + 38 + 9;
            gs.mouseY = static_cast<i16>(41 + 19 * (row - 1) + 9);
            PlayerFiresOneShot();
        }
        for (int shot = 0; shot < 60 && gs.computerSinks == 0; ++shot) {
            gs.turn = 2;
            gs.shotsTaken = 0;
            ComputerFiresOneShot();
        }
        ASSERT_EQ(gs.playerSinks, 1);
        ASSERT_EQ(gs.computerSinks, 1);
        gs.turn = 1;
        gs.shotsTaken = 0;
        DrawScorePanel();
    }

    static void PageOver() {
        SaveScreenForPage();
        ClearScreen();
        FillBox(0, 0, 639, 479, 6);  // the page
    }
};

TEST_F(PageTest, BattleScreenComesBackWholeAfterAPage) {
    PlayABattle();
    const std::vector<std::uint8_t> before = ScreenCopy();
    const std::int32_t entry3 = GetPaletteEntry(3), entry13 = GetPaletteEntry(13);
    PageOver();
    const i16 item = gs.currentItem, x = gs.itemX, y = gs.itemY, orientation = gs.orientation;
    RestoreScreenAfterPage();
    const std::vector<std::uint8_t> after = ScreenCopy();
    int differing = 0;
    // The dimmed computer panel is drawn again with the shots taken of the
    // turn in force, so only its Shots Left figure may read differently.
    auto computerShotsLeft = [](std::size_t i) {
        const std::size_t x = i % 640, y = i / 640;
        return x >= 15 + 244 && x <= 15 + 252 && y >= 27 && y <= 43;
    };
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i] && !computerShotsLeft(i)) {
            if (++differing <= 10)
                ADD_FAILURE() << "pixel " << i % 640 << "," << i / 640 << " was " << int(before[i]) << ", is " << int(after[i]);
        }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(GetPaletteEntry(3), entry3);
    EXPECT_EQ(GetPaletteEntry(13), entry13);
    EXPECT_EQ(gs.turn, 1);
    EXPECT_EQ(gs.currentItem, item);
    EXPECT_EQ(gs.itemX, x);
    EXPECT_EQ(gs.itemY, y);
    EXPECT_EQ(gs.orientation, orientation);
    // Both tallies are there: the player's Patrol Boat below the left board,
    // the computer's below the right one.
    EXPECT_GT(CountColour(9, 0, 402, 230, 475), 0);
    EXPECT_LT(CountColour(9, 19 * 8 - 36, 402, 19 * 8 - 36 + 16, 437), 17 * 36);
    EXPECT_LT(CountColour(9, 19 * 8 + 373, 402, 19 * 8 + 373 + 16, 437), 17 * 36);
}

TEST_F(PageTest, PlacementScreenComesBackWithItsPrompt) {
    gs.screenPhase = 5;
    gs.helpPanelMode = 1;
    DrawStatusArea();
    FillBox(100, 100, 140, 140, 4);  // something on the left board
    FillBox(400, 300, 420, 320, 12);  // and on the right one
    PageOver();
    RestoreScreenAfterPage();
    EXPECT_EQ(CountColour(4, 100, 100, 140, 140), 41 * 41);
    EXPECT_EQ(CountColour(12, 400, 300, 420, 320), 21 * 21);
    EXPECT_EQ(CountColour(6, 0, 0, 639, 479), 0) << "nothing of the page is left";
    const std::vector<std::uint8_t> restored = ScreenCopy();

    // The prompt reads "Place your Mine Sweeper...": the same as drawing it afresh.
    ClearScreen();
    SelectFont("BOLD");
    for (auto [text, x] : {std::pair<std::string, int>{"Place your", 21}, {"Mine Sweeper...", 120}}) {
        DrawTextAt(gs.currentFont, text, x + 2, 14, 9, 1);
        DrawTextAt(gs.currentFont, text, x + 1, 13, 9, 1);
        DrawTextAt(gs.currentFont, text, x, 12, 9, 15);
    }
    int ink = 0, differing = 0;
    for (int yy = 0; yy < 38; ++yy)
        for (int xx = 0; xx < 300; ++xx) {
            const int expected = GetPixel(xx, yy);
            ink += expected != 0;
            differing += restored[static_cast<std::size_t>(yy * 640 + xx)] != expected;
        }
    EXPECT_GT(ink, 0);
    EXPECT_EQ(differing, 0);
}

TEST_F(PageTest, GameOverScreenMarksTheDefeatedFleet) {
    struct Case {
        i16 winner;
        int frameX, pictureX;
    };
    for (const Case& c : {Case{1, 342, 414}, Case{2, 10, 6}}) {
        ClearScreen();
        DrawEmptyBoards();
        gs.screenPhase = 20;
        gs.turn = c.winner;
        gs.newHighScoreRank = 3;
        gs.highScoreMade = 0;
        PageOver();
        RestoreScreenAfterPage();
        // A won game that took a place in the table shows its badge again.
        EXPECT_EQ(gs.highScoreMade, c.winner == 1 ? 1 : 0) << "winner " << c.winner;
        EXPECT_EQ(GetPixel(410, 456) == LightColour, c.winner == 1) << "winner " << c.winner;
        const int other = c.frameX == 342 ? 10 : 342;
        EXPECT_EQ(GetPixel(c.frameX, 39), HighlightColour) << "winner " << c.winner;
        EXPECT_EQ(GetPixel(c.frameX + 286, 401), HighlightColour);
        EXPECT_EQ(GetPixel(c.frameX + 1, 40), HighlightColour);
        EXPECT_NE(GetPixel(other, 39), HighlightColour);
        // The end-of-game picture lies below that board: putting it again with
        // XOR clears its place.
        PutImage(c.pictureX, 403, ImageAt(Pic::EndOfGame), PutXor);
        EXPECT_EQ(CountColour(0, c.pictureX, 403, c.pictureX + 40, 403 + 20), 41 * 21) << "winner " << c.winner;
    }
}

}  // namespace
