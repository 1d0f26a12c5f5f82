// SPDX-License-Identifier: GPL-2.0-or-later
#include <set>
#include <utility>
#include <vector>

#include "combat/computer_opponent.h"
#include "combat_fixture.h"

namespace {

using Cell = std::pair<int, int>;

// The search state as a new game leaves it.
void SetUpSearch(int pattern) {
    gs.searchPattern = static_cast<i16>(pattern);
    gs.searchStarted = 0;
    gs.huntedClass = 0;
    gs.searchStepCol = gs.searchStepRow = 1;
    int col = 1, row = 1;
    // Pattern 5 begins in the bottom right corner of the 15 by 19 board and pattern 6 in its
    // centre, (8, 10); the others keep (1, 1).
    if (pattern == 5) col = 15, row = 19;
    if (pattern == 6) {
        col = 8, row = 10;
        gs.spiralLeg = 1;
        gs.spiralLength[2] = -1;
        for (int leg = 3; leg <= 5; ++leg) gs.spiralLength[leg] = 0;
        for (int leg = 1; leg <= 5; ++leg) gs.spiralSteps[leg] = 0;
    }
    gs.searchStartCol = gs.previousCol = static_cast<i16>(col);
    gs.searchStartRow = gs.previousRow = static_cast<i16>(row);
}

// The shot's cell is read back from previousCol and previousRow, where ComputerTakesShot leaves
// it. State carries over from call to call, so repeated shots form one walk.
Cell Shot() {
    ComputerTakesShot();
    return {gs.previousCol, gs.previousRow};
}

std::vector<Cell> Shots(int count) {
    std::vector<Cell> shots;
    for (int i = 0; i < count; ++i) shots.push_back(Shot());
    return shots;
}

using SearchPatterns = CombatTest;

TEST_F(SearchPatterns, PatternsTwoToSixFireFirstAtTheirStartCell) {
    const std::pair<int, Cell> cases[] = {{2, {1, 1}}, {3, {1, 1}}, {4, {1, 1}}, {5, {15, 19}}, {6, {8, 10}}};
    for (const auto& [pattern, start] : cases) {
        SCOPED_TRACE(testing::Message() << "pattern " << pattern);
        // Each pattern needs a new board, since the shot of the one before has left a spent cell.
        FreshGame();
        SetUpSearch(pattern);
        EXPECT_EQ(Shot(), start);
        EXPECT_EQ(gs.searchPattern, pattern);
        EXPECT_EQ(gs.searchStarted, 1);
        EXPECT_EQ(gs.grids[1][start.first][start.second], Spent);
    }
}

TEST_F(SearchPatterns, RandomPatternMovesAtOnce) {
    for (int seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        FreshGame();
        SetUpSearch(1);
        // Seeding twice with the same value lets the test draw the numbers the shot will draw,
        // column first and then row. A draw of 0.5 gives column 8.5, cut to 8, and row 10.5, cut
        // to 10.
        SeedRandom(seed * 3.25);
        const int col = static_cast<int>(Random() * 15 + 1);
        const int row = static_cast<int>(Random() * 19 + 1);
        SeedRandom(seed * 3.25);
        EXPECT_EQ(Shot(), Cell(col, row));
    }
}

// Odd columns of odd rows, then even of even, in the order each pattern walks them.
std::vector<Cell> EveryOtherCell(bool fromTopLeft) {
    std::vector<Cell> cells;
    if (fromTopLeft) {
        for (int first : {1, 2})
            for (int row = first; row <= 19; row += 2)
                for (int col = first; col <= 15; col += 2) cells.push_back({col, row});
    } else {
        // From the bottom right the columns are the outer loop: column 15 is walked up from row 19
        // to row 1, then column 13. From the top left whole rows come first.
        for (int first : {0, 1})
            for (int col = 15 - first; col >= 1; col -= 2)
                for (int row = 19 - first; row >= 1; row -= 2) cells.push_back({col, row});
    }
    return cells;
}

TEST_F(SearchPatterns, EveryOtherCellPatternsWalkInOrder) {
    const std::pair<int, bool> cases[] = {{4, true}, {5, false}};
    for (const auto& [pattern, fromTopLeft] : cases) {
        SCOPED_TRACE(testing::Message() << "pattern " << pattern);
        FreshGame();
        SetUpSearch(pattern);
        const std::vector<Cell> expected = EveryOtherCell(fromTopLeft);
        // Odd rows and columns give 10 x 8 = 80 cells, even ones 9 x 7 = 63.
        ASSERT_EQ(expected.size(), 143u);
        EXPECT_EQ(Shots(143), expected);
    }
}

TEST_F(SearchPatterns, EvenCellPatternsCoverTheirCellsThenTurnRandom) {
    for (int pattern = 3; pattern <= 6; ++pattern) {
        SCOPED_TRACE(testing::Message() << "pattern " << pattern);
        FreshGame();
        SetUpSearch(pattern);
        std::set<Cell> fired;
        for (const Cell& shot : Shots(143)) {
            EXPECT_EQ((shot.first + shot.second) % 2, 0) << shot.first << "," << shot.second;
            // 143 shots without a repeat, all with an even sum of column and row, must have hit
            // each such cell on the board.
            EXPECT_TRUE(fired.insert(shot).second) << "repeat at " << shot.first << "," << shot.second;
        }
        EXPECT_EQ(fired.size(), 143u);
        EXPECT_EQ(gs.searchPattern, pattern);
        // No even cell is left for the 144th shot, so the search falls back to pattern 1, and a
        // cell still free has an odd sum.
        const Cell next = Shot();
        EXPECT_EQ(gs.searchPattern, 1);
        EXPECT_EQ((next.first + next.second) % 2, 1);
    }
}

TEST_F(SearchPatterns, DiagonalReachesEveryCell) {
    SetUpSearch(2);
    // Each step adds one to column and row, and each wraps on its own. As 15 and 19 share no
    // factor, the walk returns to a cell only after 15 x 19 = 285 steps.
    const std::vector<Cell> shots = Shots(285);
    EXPECT_EQ(std::set<Cell>(shots.begin(), shots.end()).size(), 285u);
    EXPECT_EQ(shots[1], Cell(2, 2));
    EXPECT_EQ(shots[15], Cell(1, 16));  // column 16 wraps to 1
    EXPECT_EQ(gs.searchPattern, 2);
}

TEST_F(SearchPatterns, SpiralOpensInGrowingSquares) {
    SetUpSearch(6);
    // Each ring is entered by a diagonal step up and left, then followed two cells at a time: (8,
    // 10) to (7, 9), down to (7, 11), right to (9, 11), up to (9, 9), then out to (8, 8). Both
    // kinds of step keep column plus row even.
    const std::vector<Cell> expected = {{8, 10}, {7, 9},  {7, 11}, {9, 11}, {9, 9},  {8, 8},  {6, 8},  {6, 10},
                                        {6, 12}, {8, 12}, {10, 12}, {10, 10}, {10, 8}, {9, 7}, {7, 7}, {5, 7}};
    EXPECT_EQ(Shots(16), expected);
}

TEST_F(SearchPatterns, SpentStartCellStartsMovingOnTheThirdTry) {
    // Each expected cell is the one the pattern would fire at second from a fresh start, so only
    // the spent cell is skipped.
    const std::pair<int, Cell> cases[] = {{2, {2, 2}}, {3, {2, 2}}, {4, {3, 1}}, {5, {15, 17}}, {6, {7, 9}}};
    for (const auto& [pattern, first] : cases) {
        SCOPED_TRACE(testing::Message() << "pattern " << pattern);
        FreshGame();
        SetUpSearch(pattern);
        gs.grids[1][gs.searchStartCol][gs.searchStartRow] = Spent;
        EXPECT_EQ(Shot(), first);
    }
}

TEST_F(SearchPatterns, ReboundDropsTwoRowsAtASpentBottomRightCorner) {
    // Coming down the diagonal into (15, 19), already fired on.
    SetUpSearch(3);
    // With searchStarted set, the walk goes on from lastSearchCol and lastSearchRow instead of
    // firing at the start cell.
    gs.searchStarted = 1;
    gs.lastSearchCol = 14;
    gs.lastSearchRow = 18;
    gs.grids[1][14][18] = Spent;
    gs.grids[1][15][19] = Spent;
    // From (15, 17) the walk bounces off the right edge only: (14, 18), also
    // spent, then on down to (13, 19). Without the drop it would bounce off
    // both edges and go up to (13, 17).
    EXPECT_EQ(Shot(), Cell(13, 19));
    EXPECT_EQ(gs.searchPattern, 3);
}

TEST_F(SearchPatterns, LongRunOfSpentCellsKeepsThePattern) {
    // Only the cell of the last search shot is left: the diagonal comes back
    // to it after 285 tries, well inside the 500 allowed.
    SetUpSearch(2);
    gs.searchStarted = 1;
    gs.lastSearchCol = 7;
    gs.lastSearchRow = 12;
    for (int c = 1; c <= 15; ++c)
        for (int r = 1; r <= 19; ++r) gs.grids[1][c][r] = Spent;
    gs.grids[1][7][12] = Water;
    EXPECT_EQ(Shot(), Cell(7, 12));
    EXPECT_EQ(gs.searchPattern, 2);
}

TEST_F(SearchPatterns, RunningOffTheBoardSwitchesToRandom) {
    // The spiral's right-edge bounce from row 19 gives row 0.
    SetUpSearch(6);
    gs.searchStarted = 1;
    gs.lastSearchCol = 14;
    gs.lastSearchRow = 19;
    gs.spiralLeg = 4;
    gs.spiralLength[4] = 5;
    gs.spiralSteps[4] = 0;
    // Only the switch of pattern is checked; the seed keeps the random shot that follows
    // repeatable.
    SeedRandom(77.0);
    Shot();
    EXPECT_EQ(gs.searchPattern, 1);
}

}  // namespace
