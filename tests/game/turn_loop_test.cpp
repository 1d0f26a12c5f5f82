// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/help_panel.h"
#include "combat/ship_moves.h"
#include "core/game_state.h"
#include "core/image_bank.h"
#include "flow/startup.h"
#include "flow/turn_loop.h"
#include "platform/pc/files.h"
#include "platform/machine.h"
#include "support/machine_fixture.h"
#include "support/screen_fixture.h"
#include "support/scripted_game.h"

namespace {

// A battle set up by hand: empty Grids, the left board the computer fires
// at, sound off so the shots take no time.
class TurnTest : public ScreenTest {
protected:
    // Tests that loop over cases call this again by hand, so it must bring back the starting
    // position and not only build it once.
    void SetUp() override {
        ScreenTest::SetUp();
        // Both grids count from 1. The playable board is 15 columns by 19 rows; column 16 and row
        // 20 form a rim marked Spent, so a look one cell past the right or lower edge finds a used
        // cell and not open water.
        for (int side = 1; side <= 2; ++side)
            for (int c = 1; c <= 16; ++c)
                for (int r = 1; r <= 20; ++r) gs.grids[side][c][r] = (c == 16 || r == 20) ? Spent : Water;
        // Indexed by the ship code that the grids hold, with entry 0 as a filler: code 4 has three
        // cells, the submarine (6) three, the spy ship (7) and the Patrol Boat (8) two each.
        gs.shipSize = {0, 10, 4, 4, 3, 3, 3, 2, 2};
        gs.splashColours = {0, 15, 11, 15, 7, 15};
        gs.soundOn = 0;
        gs.screenPhase = 19;
        gs.helpPanelMode = 3;
        gs.originX = 12;
        gs.originY = 41;
        // 300 is no shot count that the tests expect, so an entry that later equals the shots left
        // must have been written after this fill.
        for (auto& side : gs.panelCache) side.fill(300);
        DrawEmptyBoards();
        // The computer's search starts at (1, 1) and walks the diagonal.
        gs.searchPattern = 2;
        gs.searchStartCol = gs.searchStartRow = 1;
        gs.previousCol = gs.previousRow = 1;
    }

    // The computer's Patrol Boat down column 3, rows 3 and 4; its mine 1 at (5, 5).
    void HideComputerObjects() {
        // Grid cells and pixel positions have to agree. The computer's board starts at (344, 41)
        // with 19-pixel cells, so column 3, row 3 lies at 344 + 38 = 382 and 41 + 38 = 79.
        gs.grids[2][3][3] = 8;
        gs.grids[2][3][4] = 8;
        gs.computerShipX[8] = 344 + 19 * 2;
        gs.computerShipY[8] = 41 + 19 * 2;
        gs.computerShipVertical[8] = 1;
        gs.grids[2][5][5] = 11;
        gs.computerMineX[1] = 344 + 19 * 4;
        gs.computerMineY[1] = 41 + 19 * 4;
    }

    // Puts the pointer in the middle of a cell of the computer's board. Column 3, row 4 gives x =
    // 344 + 38 + 9 = 391 and y = 41 + 57 + 9 = 107.
    static void PointAt(int col, int row) {
        gs.mouseX = static_cast<i16>(344 + 19 * (col - 1) + 9);
        gs.mouseY = static_cast<i16>(41 + 19 * (row - 1) + 9);
    }
};

// One shot by the player: the state before it, the target, and the state expected after it. The
// hits, misses and sinks are what this one shot adds.
struct PlayerShot {
    const char* what;
    int perTurn, shotsTaken;
    int col, row;
    bool patrolBoatHitBefore;  // (3, 3) already hit, so (3, 4) sinks it
    int turn, shotsTakenAfter, perTurnAfter;
    int hits, misses, sinks;
    int blocked;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PlayerShot. Failures then name the case by its description and not by its raw bytes.
void PrintTo(const PlayerShot& c, std::ostream* os) { *os << c.what; }

// A sink raises the shots per turn by one, but the gain is counted as taken in the same turn.
// Sinking with the first of two therefore ends at 2 taken out of 3, which leaves the one shot the
// player had anyway. When the turn passes, the count of shots taken goes back to 0.
const PlayerShot PlayerShots[] = {
    {"a miss with the only shot", 1, 0, 1, 1, false, 2, 0, 1, 0, 1, 0, 0},
    {"a miss with the first of two", 2, 0, 1, 1, false, 1, 1, 2, 0, 1, 0, 0},
    {"a mine with the first of three ends the turn", 3, 0, 5, 5, false, 2, 0, 3, 1, 0, 0, 0},
    {"a mine with the second of three ends the turn", 3, 1, 5, 5, false, 2, 0, 3, 1, 0, 0, 0},
    {"a hit that does not sink, last shot", 1, 0, 3, 3, false, 2, 0, 1, 1, 0, 0, 0},
    {"sinking with the last shot still ends the turn", 2, 1, 3, 4, true, 2, 0, 3, 1, 0, 1, 0},
    {"sinking with the first of two leaves one shot", 2, 0, 3, 4, true, 1, 2, 3, 1, 0, 1, 0},
    {"a cell fired on before costs nothing", 2, 1, 3, 3, true, 1, 1, 2, 0, 0, 0, 1},
    {"a spent cell in the lowest row (an island) costs nothing", 1, 0, 15, 19, false, 1, 0, 1, 0, 0, 0, 1},
};

class PlayerShotTest : public TurnTest, public ::testing::WithParamInterface<PlayerShot> {};

TEST_P(PlayerShotTest, ShotsPerTurnAndTheEndOfTheTurn) {
    const PlayerShot& c = GetParam();
    HideComputerObjects();
    if (c.patrolBoatHitBefore) {
        // The cell and the damage count must both show the earlier hit. With damage 1 on a ship of
        // two cells, the shot at (3, 4) is the one that sinks it.
        gs.grids[2][3][3] = Spent;
        gs.computerShipDamage[8] = 1;
    }
    gs.turn = 1;
    gs.playerShotsPerTurn = static_cast<i16>(c.perTurn);
    // Keeps the shots per turn one above the number of sinks. A case with 2 shots starts at 1
    // sink, and sinking another ship gives 2 sinks and 3 shots.
    gs.playerSinks = static_cast<i16>(c.perTurn - 1);
    gs.shotsTaken = static_cast<i16>(c.shotsTaken);
    const int sinksBefore = gs.playerSinks;
    PointAt(c.col, c.row);
    // Stands for the island cell in the last case. It is set in every case, which does no harm
    // because no other case aims at (15, 19).
    gs.grids[2][15][19] = Spent;
    PlayerFiresOneShot();
    EXPECT_EQ(gs.turn, c.turn) << c.what;
    EXPECT_EQ(gs.shotsTaken, c.shotsTakenAfter) << c.what;
    EXPECT_EQ(gs.playerShotsPerTurn, c.perTurnAfter) << c.what;
    EXPECT_EQ(gs.playerHits, c.hits) << c.what;
    EXPECT_EQ(gs.playerMisses, c.misses) << c.what;
    EXPECT_EQ(gs.playerSinks - sinksBefore, c.sinks) << c.what;
    EXPECT_EQ(gs.placementBlocked, c.blocked) << c.what;
    // The panel shows the side on turn with the shots it has left.
    const int side = gs.turn;
    // The turn may have passed to the computer, so the allowance has to be that of the side now on
    // turn. After a blocked shot with 1 of 2 taken, the panel must show 1.
    const int perTurn = side == 1 ? gs.playerShotsPerTurn : gs.computerShotsPerTurn;
    EXPECT_EQ(gs.panelCache[side][6], perTurn - gs.shotsTaken) << c.what;
}

// Each row of the table runs as a test of its own with a new fixture, so no case sees the counts
// of another.
INSTANTIATE_TEST_SUITE_P(Shots, PlayerShotTest, ::testing::ValuesIn(PlayerShots));

TEST_F(TurnTest, PlayerShotIsAimedAtTheCellUnderThePointer) {
    struct Case {
        int mouseX, mouseY, aimX, aimY;
    };
    // A cell covers 19 pixels: 362 - 344 = 18 still falls in the first column, while 363 starts
    // the second. For x = 500, 156 / 19 gives 8 whole cells, so the aim is 344 + 152 = 496. The
    // pointer at (626, 399) is in the last column and the lowest row.
    const Case cases[] = {
        {344, 41, 344, 41}, {362, 59, 344, 41}, {363, 60, 363, 60},
        {626, 399, 610, 383}, {500, 200, 496, 193},
    };
    // The board is not reset between cases. The second one aims at the cell that the first has
    // already spent, and the aim must still be set.
    for (const Case& c : cases) {
        gs.turn = 1;
        gs.shotsTaken = 0;
        gs.playerShotsPerTurn = 2;
        gs.mouseX = static_cast<i16>(c.mouseX);
        gs.mouseY = static_cast<i16>(c.mouseY);
        PlayerFiresOneShot();
        EXPECT_EQ(gs.aimX, c.aimX) << c.mouseX << "," << c.mouseY;
        EXPECT_EQ(gs.aimY, c.aimY) << c.mouseX << "," << c.mouseY;
        EXPECT_EQ(gs.grids[2][1 + (c.aimX - 344) / 19][1 + (c.aimY - 41) / 19], Spent);
    }
}

TEST_F(TurnTest, ComputerShotsCountUntilItsTurnIsUsedUp) {
    struct Case {
        const char* what;
        int perTurn;
        i16 playerCell;  // what lies at (1, 1), the computer's first target
        int turn, shotsTaken;
        int hits, misses;
    };
    const Case cases[] = {
        {"a miss with its only shot", 1, Water, 1, 0, 0, 1},
        {"a miss with the first of two", 2, Water, 2, 1, 0, 1},
        {"a player mine with the first of three ends its turn", 3, 11, 1, 0, 1, 0},
        {"a hit with its only shot", 1, 4, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        // The expected hits and misses are for one case alone, so the counts must start again from
        // zero. The second case expects one miss although the first has missed as well.
        SetUp();
        gs.grids[1][1][1] = c.playerCell;
        // Ship 4 has three cells, so the other two go below the target and a single hit leaves it
        // afloat.
        if (c.playerCell == 4) gs.grids[1][1][2] = gs.grids[1][1][3] = 4;
        gs.turn = 2;
        gs.shotsTaken = 0;
        gs.computerShotsPerTurn = static_cast<i16>(c.perTurn);
        gs.computerSinks = static_cast<i16>(c.perTurn - 1);
        // The search set up by the fixture starts at (1, 1), so the target is known without
        // control over any random choice.
        ComputerFiresOneShot();
        EXPECT_EQ(gs.grids[1][1][1], Spent) << c.what;
        EXPECT_EQ(gs.turn, c.turn) << c.what;
        EXPECT_EQ(gs.shotsTaken, c.shotsTaken) << c.what;
        EXPECT_EQ(gs.computerHits, c.hits) << c.what;
        EXPECT_EQ(gs.computerMisses, c.misses) << c.what;
    }
}

// The pointers to members let one loop body switch on a different option and read a different
// panel flag for each ship.
TEST_F(TurnTest, HitOnAnAdvertisedShipTakesItsHintOffTheHelpPanel) {
    struct Case {
        const char* what;
        int ship;
        i16 GameOptions::*option;
        i16 GameState::*shown;
    };
    const Case cases[] = {
        {"submarine", 6, &GameOptions::submergeSubmarine, &GameState::helpShowsSubmerge},
        {"spy ship", 7, &GameOptions::moveSpyShip, &GameState::helpShowsMoveSpy},
    };
    for (const Case& c : cases) {
        SetUp();
        gs.gameOptions.*c.option = SwitchOn;
        for (int r = 1; r <= (c.ship == 6 ? 3 : 2); ++r) gs.grids[1][1][r] = static_cast<i16>(c.ship);
        DrawHelpPanel();
        // The hint must be on the panel before the shot; otherwise the 0 expected afterwards would
        // prove nothing.
        ASSERT_EQ(gs.*c.shown, 1) << c.what;
        gs.turn = 2;
        gs.computerShotsPerTurn = 1;
        ComputerFiresOneShot();
        EXPECT_EQ(gs.playerShipDamage[c.ship], 1) << c.what;
        EXPECT_EQ(gs.*c.shown, 0) << c.what << ": the help panel was drawn again";
    }
}

// The submarine under water at (8, 10), the computer on turn with one shot,
// which goes to (1, 1).
class SubmergedTest : public TurnTest {
protected:
    // The grid, the picture position and the orientation must describe the same upright submarine
    // before it is submerged. Column 8, row 10 on the player's board lies at 12 + 133 = 145 and 41
    // + 171 = 212.
    void SetUp() override {
        TurnTest::SetUp();
        gs.optionSettings.submergeSubmarine = SwitchOn;
        gs.gameOptions.submergeSubmarine = SwitchOn;
        for (int r = 10; r <= 12; ++r) gs.grids[1][8][r] = Submarine;
        gs.submarineX = static_cast<i16>(12 + 19 * 7);
        gs.submarineY = static_cast<i16>(41 + 19 * 9);
        gs.submarineOrientation = 1;
        SubmergeSubmarine();
        ASSERT_EQ(gs.submarineSubmerged, 1);
        gs.turn = 2;
        gs.shotsTaken = 0;
        gs.computerShotsPerTurn = 1;
    }
};

// Escape, then New Game (item 6 of the main menu at (230, 29)).
constexpr const char* NewGameFromTheMenu = "key Esc\nmouse 300 160\nclick left\n";

TEST_F(SubmergedTest, SubmarineComesUpWhenTheComputersTurnEnds) {
    // The computer's shot and the loop's passes after it take well under 2 s.
    HeadlessSetScript(std::string("wait 2\n") + NewGameFromTheMenu);
    // The loop returns because the script chooses New Game at its end, which sets
    // restartRequested. The wait before that gives the computer time to use its only shot.
    RunTurnLoop();
    ASSERT_EQ(gs.restartRequested, 1);
    EXPECT_EQ(gs.computerMisses, 1);
    EXPECT_EQ(gs.turn, 1);
    EXPECT_EQ(gs.submarineSubmerged, 0);
    // Its picture is painted over the negative again.
    const std::vector<std::uint8_t> surfaced = ScreenCopy();
    // Painting the upright picture once more with PutPset, which overwrites what is there, must
    // change no pixel. That holds only if the picture was already in place, so the screen is
    // copied first.
    PutImage(gs.submarineX, gs.submarineY, ImageAt(Pic::ShipVertical[Submarine]), PutPset);
    EXPECT_EQ(ScreenCopy(), surfaced);
}

TEST_F(SubmergedTest, NewGameChosenUnderWaterStartsWithTheSubmarineUp) {
    // With no wait in front, the menu key is read before the computer fires, so its turn never
    // ends and the submarine is still down when the loop returns.
    HeadlessSetScript(NewGameFromTheMenu);
    RunTurnLoop();
    ASSERT_EQ(gs.restartRequested, 1);
    EXPECT_EQ(gs.computerMisses + gs.computerHits, 0) << "the menu opens before the computer's shot";
    ASSERT_EQ(gs.submarineSubmerged, 1);
    gs.playerName = "Tester";
    // Leaving the loop does not raise the submarine; setting up the new game has to clear the
    // submerged state.
    SetUpNewGame();
    EXPECT_EQ(gs.submarineSubmerged, 0);
    EXPECT_EQ(gs.gameOptions.submergeSubmarine, SwitchOn) << "the move is offered again";
}

// ---- The loop itself, in the game -----------------------------------------------------

class BattleLoopTest : public ::testing::Test {
protected:
    // A failed ASSERT here also keeps the test body from running, so the tests can rely on a
    // placed fleet, the player's turn and enough water cells to index.
    void SetUp() override {
        state_ = scripted::PlaceQuietFleet(game_);
        ASSERT_EQ(state_["screenPhase"].Int(), 19) << "the fleet could not be placed";
        ASSERT_EQ(state_["turn"].Int(), 1);
        // Only cells with code 0 are kept, so a first shot at one of them is a sure miss.
        waterCells_ = scripted::ComputerCells(state_, [](int code) { return code == 0; });
        ASSERT_GT(waterCells_.size(), 4u);
    }
    GameProcess game_{7};
    // A snapshot taken after the fleet was placed. It does not follow the game, so the tests ask
    // for a new state after their own commands.
    Json state_;
    std::vector<std::pair<int, int>> waterCells_;
};

TEST_F(BattleLoopTest, HoldingTheButtonFiresOneShotOnly) {
    const auto [x, y] = scripted::TargetPixel(waterCells_[0].first, waterCells_[0].second);
    game_.Send("mouse " + std::to_string(x) + " " + std::to_string(y));
    game_.Send("press left");
    // Long enough for a loop that ignored the held button to fire again or to let the computer
    // answer.
    game_.Send("wait 3");
    Json s = game_.State();
    EXPECT_EQ(s["playerMisses"].Int() + s["playerHits"].Int(), 1);
    EXPECT_EQ(s["computerMisses"].Int() + s["computerHits"].Int(), 0) << "the loop waits for the release";
    game_.Send("release left");
    s = scripted::WaitForPlayerTurn(game_, game_.StateAfterInput());
    EXPECT_EQ(s["playerMisses"].Int() + s["playerHits"].Int(), 1);
    EXPECT_EQ(s["computerMisses"].Int() + s["computerHits"].Int(), 1);
    EXPECT_EQ(s["turn"].Int(), 1);
}

// Left, middle, or the two together fire; left and right together do nothing.
TEST_F(BattleLoopTest, LeftOrMiddleButtonFires) {
    struct Case {
        const char* buttons;
        bool fires;
    };
    const Case cases[] = {{"left", true}, {"middle", true}, {"left+middle", true}, {"left+right", false}};
    int fired = 0;
    for (const Case& c : cases) {
        // The index moves on only after a click that fires, so each case aims at fresh water. The
        // last case aims at cell 3, where a shot fired by mistake would count as a miss and not be
        // turned away as a repeat.
        const auto [x, y] = scripted::TargetPixel(waterCells_[fired].first, waterCells_[fired].second);
        game_.Send("mouse " + std::to_string(x) + " " + std::to_string(y));
        game_.Send(std::string("click ") + c.buttons);
        fired += c.fires ? 1 : 0;
        const Json s = scripted::WaitForPlayerTurn(game_, game_.StateAfterInput());
        EXPECT_EQ(s["playerMisses"].Int(), fired) << c.buttons;
        // The totals run over all cases: the computer answers each shot that was fired, and the
        // last case leaves both sides at 3.
        EXPECT_EQ(s["computerMisses"].Int() + s["computerHits"].Int(), fired) << c.buttons;
        EXPECT_EQ(s["turn"].Int(), 1) << c.buttons;
    }
}

TEST_F(BattleLoopTest, RepeatedShotRingsTheBellAndCostsNothing) {
    const auto [col, row] = waterCells_[0];
    scripted::FireAt(game_, col, row);
    Json s = scripted::WaitForPlayerTurn(game_, game_.StateAfterInput());
    ASSERT_EQ(s["turn"].Int(), 1);
    // Takes the sounds of the first shot out of the way, so the list read after the second shot
    // holds the bell alone.
    game_.SoundsAfterInput();
    scripted::FireAt(game_, col, row);
    EXPECT_EQ(game_.SoundsAfterInput(), std::vector<std::string>{"bell"});
    s = game_.StateAfterInput();
    EXPECT_EQ(s["turn"].Int(), 1);
    EXPECT_EQ(s["shotsTaken"].Int(), 0);
    EXPECT_EQ(s["playerMisses"].Int(), 1);
    EXPECT_EQ(s["placementBlocked"].Int(), 1);
}

TEST_F(BattleLoopTest, SoundKeyWorksInTheBattleAndTheMenuGivesTheTurnBack) {
    // Sound is on at the start, so the first press turns it off. The last press uses the small
    // letter, which shows that both cases of the key work.
    game_.Send("key S");
    Json s = game_.StateAfterInput();
    EXPECT_EQ(s["soundOn"].Int(), 0);
    EXPECT_EQ(s["soundLabel"].text, "Off");
    // Escape and the right button open the main menu; "Continue" is item 8 of
    // the list at (230, 29), and the pointer goes back where it was.
    game_.Send("mouse 500 300");
    game_.Send("key Esc");
    game_.Send("mouse 300 205");
    game_.Send("click left");
    game_.Send("click right");
    game_.Send("mouse 300 205");
    game_.Send("click left");
    s = game_.StateAfterInput();
    // The pointer was at (500, 300) before the menu opened and was moved to the list twice. That
    // spot is on the computer's board, so a menu click that leaked into the battle there would
    // show up in the hits and misses below.
    EXPECT_EQ(s["mouseX"].Int(), 500);
    EXPECT_EQ(s["mouseY"].Int(), 300);
    EXPECT_EQ(s["turn"].Int(), 1);
    EXPECT_EQ(s["shotsTaken"].Int(), 0);
    EXPECT_EQ(s["playerMisses"].Int() + s["playerHits"].Int(), 0);
    EXPECT_EQ(s["restartRequested"].Int(), 0);
    game_.Send("key s");
    EXPECT_EQ(game_.StateAfterInput()["soundOn"].Int(), 1);
}

}  // namespace
