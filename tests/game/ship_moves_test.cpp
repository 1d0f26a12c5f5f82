// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "combat/computer_opponent.h"
#include "combat/help_panel.h"
#include "combat/player_shot.h"
#include "combat/sound_effects.h"
#include "combat/ship_moves.h"
#include "setup/spy_ship_move.h"
#include "combat_fixture.h"
#include "support/screen_fixture.h"
#include "core/image_bank.h"
#include "flow/startup.h"
#include "flow/state_json.h"
#include "platform/backend.h"
#include "platform/pc/devices.h"
#include "platform/pc/files.h"
#include "core/mouse.h"

namespace {

// Stands in front of the machine's backend and notes every colour one pixel
// takes as the screen changes, so that puts which a later put covers again
// can still be seen.
class PixelWatcher : public Backend {
public:
    PixelWatcher(std::unique_ptr<Backend> inner, int x, int y) : inner_(std::move(inner)), x_(x), y_(y) {
        seen_.push_back(GetPixel(x_, y_));
    }
    const std::vector<int>& Seen() const { return seen_; }
    std::unique_ptr<Backend> TakeInner() { return std::move(inner_); }

    bool OpenDisplay() override { return inner_->OpenDisplay(); }
    bool MouseDriverInstalled() override { return inner_->MouseDriverInstalled(); }
    double Now() override { return inner_->Now(); }
    double StartSecondsSinceMidnight() override { return inner_->StartSecondsSinceMidnight(); }
    std::string StartDate() override { return inner_->StartDate(); }
    void Poll(PollKind kind) override { inner_->Poll(kind); }
    void WaitUntil(double t) override { inner_->WaitUntil(t); }
    void FrameChanged() override {
        const int colour = GetPixel(x_, y_);
        if (colour != seen_.back()) seen_.push_back(colour);
        inner_->FrameChanged();
    }
    void HoldTextScreen() override { inner_->HoldTextScreen(); }
    [[noreturn]] void Exit(int status) override {
        inner_->Exit(status);
        std::abort();  // not reached: the machine's own exit never returns
    }

private:
    std::unique_ptr<Backend> inner_;
    int x_, y_;
    std::vector<int> seen_;
};

// A PixelWatcher in front of the machine's backend while this lives.
class WatchPixel {
public:
    WatchPixel(int x, int y) {
        auto watcher = std::make_unique<PixelWatcher>(TheMachine().Install(nullptr), x, y);
        watcher_ = watcher.get();
        TheMachine().Install(std::move(watcher));
    }
    ~WatchPixel() { TheMachine().Install(watcher_->TakeInner()); }
    WatchPixel(const WatchPixel&) = delete;
    WatchPixel& operator=(const WatchPixel&) = delete;
    const std::vector<int>& Seen() const { return watcher_->Seen(); }

private:
    PixelWatcher* watcher_ = nullptr;
};

constexpr int BoardColour = 9;
constexpr int VerticalColour = 5;    // the planted vertical submarine
constexpr int HorizontalColour = 3;  // the planted horizontal one

// The submarine anchored at (col, row) of the left board over a blue board.
void AnchorSubmarine(int col, int row, int orientation) {
    FillBox(12, 41, 294, 399, BoardColour);
    PlantPicture(Pic::ShipVertical[6], 17, 55, VerticalColour);
    PlantPicture(Pic::ShipHorizontal[6], 55, 17, HorizontalColour);
    const bool vertical = orientation == 1;
    PutShip(1, 6, col, row, 3, vertical);
    gs.submarineX = static_cast<i16>(LeftCellX(col));
    gs.submarineY = static_cast<i16>(CellY(row));
    gs.submarineOrientation = static_cast<i16>(orientation);
    gs.gameOptions.submergeSubmarine = SwitchOn;
    MouseShow();  // the battle's pointer
}

struct Footprint {
    int x1, y1, x2, y2;
};
Footprint SubmarineFootprint() {
    const bool vertical = gs.submarineOrientation == 1;
    return {gs.submarineX, gs.submarineY, gs.submarineX + (vertical ? 16 : 54), gs.submarineY + (vertical ? 54 : 16)};
}
int Area(const Footprint& f) { return (f.x2 - f.x1 + 1) * (f.y2 - f.y1 + 1); }

// What the tone routines play, in this order, on a machine of their own.
std::vector<SoundEvent> TonesOf(const std::vector<int>& sweeps, bool resurface) {
    FreshGame();
    gs.soundOn = 1;
    for (int sweep : sweeps) SubmergeTone(sweep);
    if (resurface) ResurfaceTone();
    return TonesOnly();
}

bool SameTones(const std::vector<SoundEvent>& a, const std::vector<SoundEvent>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].frequency != b[i].frequency || a[i].ticks != b[i].ticks) return false;
    return true;
}

using SubmarineMoves = CombatTest;

// The picture by orientation blinks out, in, out, in and out with XOR, then
// stays as its negative; the switch is used up and the submarine is under.
TEST_F(SubmarineMoves, SubmergeBlinksFiveTimesThenShowsTheNegative) {
    struct Case {
        int orientation;
        int colour;
    };
    const Case cases[] = {{1, VerticalColour}, {2, HorizontalColour}, {0, HorizontalColour}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation);
        FreshGame();
        AnchorSubmarine(8, 10, c.orientation);
        const Footprint f = SubmarineFootprint();
        const int blink = BoardColour ^ c.colour;
        const int negative = 15 - c.colour;
        std::vector<int> seen;
        {
            WatchPixel watch(f.x1 + 8, f.y1 + 8);
            SubmergeSubmarine();
            seen = watch.Seen();
        }
        const std::vector<int> expected = {BoardColour, blink, BoardColour, blink, BoardColour, blink, negative};
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(CountColour(negative, f.x1, f.y1, f.x2, f.y2), Area(f)) << "the whole picture is negative";
        EXPECT_EQ(GetPixel(f.x2 + 1, f.y1), BoardColour);
        EXPECT_EQ(GetPixel(f.x1, f.y2 + 1), BoardColour);
        EXPECT_EQ(gs.submarineSubmerged, 1);
        EXPECT_EQ(gs.gameOptions.submergeSubmarine, SwitchOff);
        EXPECT_TRUE(TheMouse().Visible());
        for (int i = 0; i < 3; ++i) {
            const int col = c.orientation == 1 ? 8 : 8 + i;
            const int row = c.orientation == 1 ? 10 + i : 10;
            EXPECT_EQ(gs.grids[1][col][row], 6) << "the cells keep the submarine";
        }
    }
}

// Five rising sweeps and the falling one with sound on; in silence the same
// five pauses of 0.2 s between the blinks.
TEST_F(SubmarineMoves, SubmergeSoundsOrKeepsItsRhythmInSilence) {
    const std::vector<SoundEvent> sweeps = TonesOf({1, 2, 3, 4, 5, 6}, false);
    ASSERT_FALSE(sweeps.empty());
    for (int soundOn : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "soundOn " << soundOn);
        FreshGame();
        gs.soundOn = static_cast<i16>(soundOn);
        AnchorSubmarine(3, 3, 1);
        const double start = SecondsSinceMidnight();
        SubmergeSubmarine();
        EXPECT_GE(SecondsSinceMidnight() - start, 5 * 0.2 - 0.06);
        if (soundOn == 1)
            EXPECT_TRUE(SameTones(TonesOnly(), sweeps));
        else
            EXPECT_TRUE(TonesOnly().empty());
    }
}

// Surfacing paints the whole picture back over the negative and any splash.
TEST_F(SubmarineMoves, SurfacePaintsThePictureBackAndSounds) {
    const std::vector<SoundEvent> rise = TonesOf({}, true);
    ASSERT_FALSE(rise.empty());
    for (int soundOn : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "soundOn " << soundOn);
        FreshGame();
        AnchorSubmarine(4, 7, 2);
        SubmergeSubmarine();
        const Footprint f = SubmarineFootprint();
        FillBox(f.x1 + 20, f.y1 + 2, f.x1 + 30, f.y1 + 12, 15);  // a splash on it
        gs.soundOn = static_cast<i16>(soundOn);
        const std::size_t before = TonesOnly().size();
        SurfaceSubmarine();
        EXPECT_EQ(CountColour(HorizontalColour, f.x1, f.y1, f.x2, f.y2), Area(f));
        EXPECT_EQ(gs.submarineSubmerged, 0);
        EXPECT_EQ(gs.gameOptions.submergeSubmarine, SwitchOff) << "the move stays used up";
        EXPECT_TRUE(TheMouse().Visible());
        const std::vector<SoundEvent> all = TonesOnly();
        const std::vector<SoundEvent> played(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        if (soundOn == 1)
            EXPECT_TRUE(SameTones(played, rise));
        else
            EXPECT_TRUE(played.empty());
    }
}

// The computer fires the first shot of a search at its start cell.
void ComputerFiresAt(int col, int row) {
    gs.searchPattern = 2;
    gs.searchStarted = 0;
    gs.searchStartCol = gs.previousCol = static_cast<i16>(col);
    gs.searchStartRow = gs.previousRow = static_cast<i16>(row);
    ComputerTakesShot();
    ASSERT_EQ(gs.previousCol, col);
    ASSERT_EQ(gs.previousRow, row);
}

// A whole computer turn of shots on the submerged submarine misses and leaves
// its cells; once up again the same cells can be fired on and hit.
TEST_F(SubmarineMoves, SubmergedForOneComputerTurnThenHittable) {
    AnchorSubmarine(8, 10, 1);
    SubmergeSubmarine();
    gs.computerShotsPerTurn = 3;
    gs.turn = 2;
    for (int row = 10; row <= 12; ++row) {
        gs.shotsTaken = static_cast<i16>(row - 10);
        ComputerFiresAt(8, row);
        EXPECT_EQ(gs.grids[1][8][row], 6) << "row " << row;
    }
    EXPECT_EQ(gs.computerMisses, 3);
    EXPECT_EQ(gs.computerHits, 0);
    EXPECT_EQ(gs.playerShipDamage[6], 0);

    SurfaceSubmarine();
    const Footprint f = SubmarineFootprint();
    EXPECT_EQ(CountColour(VerticalColour, f.x1, f.y1, f.x2, f.y2), Area(f)) << "the splashes are painted over";
    gs.shotsTaken = 0;
    ComputerFiresAt(8, 11);
    EXPECT_EQ(gs.grids[1][8][11], Spent);
    EXPECT_EQ(gs.playerShipDamage[6], 1);
    EXPECT_EQ(gs.computerHits, 1);
    EXPECT_EQ(gs.computerMisses, 3);
}

// ---- The spy ship, re-placed through the player's placement ----------------------

// After the last key of a move, a wait for the reads that follow it and then a
// line that is no command: a placement that asks for more input stops the
// machine with an error instead of ending quietly.
constexpr const char* PastTheEnd = "wait 0.01\nthe move asked for more input than this script gives\n";

struct Cell {
    int col, row;
};

// The pixels of a rectangle on a screen copy.
std::vector<std::uint8_t> Rect(const std::vector<std::uint8_t>& screen, int x1, int y1, int x2, int y2) {
    std::vector<std::uint8_t> out;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) out.push_back(screen[static_cast<std::size_t>(y * ScreenWidth + x)]);
    return out;
}

class SpyShipMove : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ClearGrids();
        gs.shipSize = {0, 10, 4, 4, 3, 3, 3, 2, 2};
        gs.splashColours = {0, 15, 11, 15, 7, 15};
        gs.soundOn = 0;
        DrawEmptyBoards();
        // The battle: moves are made at the start of the player's turn, with
        // the pointer confined to the right board.
        gs.gameOptions.moveSpyShip = SwitchOn;
        gs.helpPanelMode = 3;
        DrawStatusArea();
        emptyBoard_ = ScreenCopy();
        AnchorSpyShip({5, 5});
        gs.screenPhase = 19;
        gs.turn = 1;
        gs.shotsTaken = 0;
        MouseSetRange(344, 626, 41, 399);
        MouseSetPosition(477, 212);
        MouseShow();
        gs.mouseButtons = 1;  // the menu's click that chose the move
        shipOnBoard_ = ScreenCopy();
    }

    // As the first placement leaves it: vertical, its board saved, its cells written.
    void AnchorSpyShip(Cell at) {
        gs.spyShipX = static_cast<i16>(LeftCellX(at.col));
        gs.spyShipY = static_cast<i16>(CellY(at.row));
        gs.spyShipOrientation = 1;
        ASSERT_TRUE(SaveRect(gs.spyShipX, gs.spyShipY, gs.spyShipX + 16, gs.spyShipY + 35, gs.spyShipBackground));
        gs.currentItem = 7;
        gs.orientation = 1;
        gs.itemX = gs.spyShipX;
        gs.itemY = gs.spyShipY;
        DrawShipPicture();
        PutShip(1, 7, at.col, at.row, 2, true);
        gs.currentItem = 0;
    }

    void LayComputerMine(int mine, Cell at) {
        gs.grids[2][at.col][at.row] = static_cast<i16>(10 + mine);
        gs.computerMineX[mine] = static_cast<i16>(RightCellX(at.col));
        gs.computerMineY[mine] = static_cast<i16>(CellY(at.row));
    }

    std::vector<std::uint8_t> emptyBoard_;
    std::vector<std::uint8_t> shipOnBoard_;
};

int CountInPlayerGrid(i16 code) {
    int n = 0;
    for (int c = 1; c <= 15; ++c)
        for (int r = 1; r <= 19; ++r) n += gs.grids[1][c][r] == code;
    return n;
}

// Where the spy ship ends after a move, from (5, 5)-(5, 6) vertical. A refused
// anchor leaves it free to move on, so the later keys take it further.
TEST_F(SpyShipMove, AnchorsUnderThePlacementRules) {
    struct Case {
        const char* name;
        const char* keys;
        i16 blocker;   // own object or Spent put at `at` first, 0 none
        bool mine;     // a computer mine at `at` instead
        Cell at;
        Cell end;
        int orientation;
        int damage;
    };
    const Case cases[] = {
        {"back onto its old cells", "key Enter\n", 0, false, {0, 0}, {5, 5}, 1, 0},
        {"two cells right", "key Right\nkey Right\nkey Enter\n", 0, false, {0, 0}, {7, 5}, 1, 0},
        {"once the menu's click is let go", "press left\nwait 0.05\nrelease left\nkey Right\nkey Right\nkey Enter\n", 0,
         false, {0, 0}, {7, 5}, 1, 0},
        {"turned where it was", "key Space\nkey Enter\n", 0, false, {0, 0}, {5, 5}, 2, 0},
        {"onto a computer mine", "key Right\nkey Right\nkey Enter\n", 0, true, {7, 6}, {7, 5}, 1, 1},
        {"refused on a spent cell", "key Right\nkey Enter\nkey Right\nkey Enter\n", Spent, false, {6, 6}, {7, 5}, 1, 0},
        {"refused on another ship", "key Right\nkey Enter\nkey Right\nkey Enter\n", 8, false, {6, 5}, {7, 5}, 1, 0},
        {"refused on an own mine", "key Right\nkey Enter\nkey Right\nkey Enter\n", 13, false, {6, 6}, {7, 5}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.blocker != 0) gs.grids[1][c.at.col][c.at.row] = c.blocker;
        if (c.mine) LayComputerMine(1, c.at);
        HeadlessSetScript(std::string(c.keys) + PastTheEnd);
        MoveSpyShip();

        EXPECT_EQ(gs.spyShipX, LeftCellX(c.end.col));
        EXPECT_EQ(gs.spyShipY, CellY(c.end.row));
        EXPECT_EQ(gs.spyShipOrientation, c.orientation);
        const bool vertical = c.orientation == 1;
        const Cell second = vertical ? Cell{c.end.col, c.end.row + 1} : Cell{c.end.col + 1, c.end.row};
        for (const Cell& cell : {c.end, second}) {
            const i16 expected = c.mine && cell.col == c.at.col && cell.row == c.at.row ? Spent : 7;
            EXPECT_EQ(gs.grids[1][cell.col][cell.row], expected) << "cell " << cell.col << "," << cell.row;
        }
        EXPECT_EQ(CountInPlayerGrid(7), c.mine ? 1 : 2);
        if (c.blocker != 0) {
            EXPECT_EQ(gs.grids[1][c.at.col][c.at.row], c.blocker) << "the blocker stays";
        }
        if (c.mine) {
            EXPECT_EQ(gs.grids[2][c.at.col][c.at.row], Spent) << "the mine went off";
        }
        EXPECT_EQ(gs.playerShipDamage[7], c.damage);
        EXPECT_EQ(gs.gameOptions.moveSpyShip, SwitchOff);
        EXPECT_EQ(gs.helpPanelMode, 3);
        EXPECT_TRUE(TheMouse().Visible());
        EXPECT_EQ(0, std::memcmp(gs.spyShipBackground.data(), gs.objectBackground.data(), SpyShipBackgroundBytes));

        const bool moved = c.end.col != 5 || c.end.row != 5;
        if (moved) {
            // The old place shows the empty board again and its cells are water.
            EXPECT_EQ(Rect(ScreenCopy(), 88, 117, 104, 152), Rect(emptyBoard_, 88, 117, 104, 152));
            EXPECT_EQ(gs.grids[1][5][5], Water);
            EXPECT_EQ(gs.grids[1][5][6], Water);
        }
        // Put back unturned where it was, the screen is as before the move.
        if (!moved && vertical) {
            EXPECT_EQ(ScreenCopy(), shipOnBoard_);
        }
    }
}

struct DuringTheMove {
    int helpPanelMode = 0;
    int movingSpyShip = 0;
    bool pointerVisible = true;
    int oldCells = 0;
    std::vector<std::uint8_t> oldPlace;
    std::vector<std::uint8_t> helpPanel;
};
DuringTheMove during;

std::string NoteTheMove() {
    during.helpPanelMode = gs.helpPanelMode;
    during.movingSpyShip = gs.movingSpyShip;
    during.pointerVisible = TheMouse().Visible();
    during.oldCells = gs.grids[1][5][5] + gs.grids[1][5][6];
    const std::vector<std::uint8_t> screen = ScreenCopy();
    during.oldPlace = Rect(screen, 88, 117, 104, 152);
    during.helpPanel = Rect(screen, 231, 402, 408, 466);
    return "{}";
}

// While the player drags the ship, the pointer is hidden, the help shows the
// placement text and the ship's cells are free; moving it one cell down shows
// the board again in the part of the old place it left.
TEST_F(SpyShipMove, DuringTheMoveThePlacementHelpShowsAndTheCellsAreFree) {
    gs.helpPanelMode = 1;
    DrawHelpPanel();
    const std::vector<std::uint8_t> placingHelp = Rect(ScreenCopy(), 231, 402, 408, 466);
    gs.helpPanelMode = 3;
    DrawHelpPanel();
    const std::vector<std::uint8_t> firingHelp = Rect(ScreenCopy(), 231, 402, 408, 466);

    during = DuringTheMove{};
    SetStateWriter(&NoteTheMove);
    HeadlessSetScript(std::string("key Down\nwait 0.01\nstate -\nkey Enter\n") + PastTheEnd);
    MoveSpyShip();
    SetStateWriter(&GameStateJson);

    EXPECT_EQ(during.helpPanelMode, 1);
    EXPECT_EQ(during.movingSpyShip, 1);
    EXPECT_FALSE(during.pointerVisible);
    EXPECT_EQ(during.oldCells, 2 * Water);
    EXPECT_EQ(during.helpPanel, placingHelp);
    // The ship now covers rows 6 and 7, so the old place's top cell shows the board.
    const std::vector<std::uint8_t> oldTop = Rect(emptyBoard_, 88, 117, 104, 152);
    ASSERT_EQ(during.oldPlace.size(), oldTop.size());
    EXPECT_TRUE(std::equal(oldTop.begin(), oldTop.begin() + 17 * 19, during.oldPlace.begin()));
    EXPECT_EQ(Rect(ScreenCopy(), 231, 402, 408, 466), firingHelp) << "the firing help is back";
    EXPECT_EQ(gs.spyShipY, CellY(6));
}

}  // namespace
