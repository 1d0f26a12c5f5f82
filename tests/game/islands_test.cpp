// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/game_state.h"
#include "platform/pc/files.h"
#include "platform/machine.h"
#include "setup/islands.h"
#include "setup/shape_set_check.h"
#include "support/machine_fixture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Sets both boards to open water inside a fixed border: column 16 and row 20 are Spent, while
// column 0 and row 0 stay Water, corners (16,0) and (0,20) included. BorderIntact checks this same
// layout after the islands are placed, so the two must change together.
void EmptyGrids() {
    for (int side = 1; side <= 2; ++side)
        for (int c = 0; c <= 16; ++c)
            for (int r = 0; r <= 20; ++r) gs.grids[side][c][r] = (c == 16 || r == 20) && c > 0 && r > 0 ? Spent : Water;
}

// Counts Spent cells in columns 1 to 15 and rows 1 to 19 only. Column 16 and row 20 hold Spent as
// border, and counting them would add cells that belong to no island.
int SpentInSea(int side) {
    int n = 0;
    for (int c = 1; c <= 15; ++c)
        for (int r = 1; r <= 19; ++r) n += gs.grids[side][c][r] == Spent;
    return n;
}

// Checks the four edges of both boards against the layout that EmptyGrids sets. The conditions c >
// 0 and r > 0 leave the corners (0,20) and (16,0) as Water, since column 0 and row 0 take
// precedence there.
bool BorderIntact() {
    for (int side = 1; side <= 2; ++side) {
        for (int c = 0; c <= 16; ++c)
            if (gs.grids[side][c][0] != Water || (c > 0 && gs.grids[side][c][20] != Spent)) return false;
        for (int r = 0; r <= 20; ++r)
            if (gs.grids[side][0][r] != Water || (r > 0 && gs.grids[side][16][r] != Spent)) return false;
    }
    return true;
}

// The data bytes of a loadable file, which a load puts at the start of the bank.
std::vector<std::uint8_t> LoadedData(const std::string& folder, const std::string& name) {
    std::ifstream in(fs::path(folder) / name, std::ios::binary);
    std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header is 7 bytes long and keeps the data length in bytes 5 and 6, low byte first: 0x4A
    // and 0x01 give 0x014A, or 330. The file must exist and hold the header and that many bytes
    // after it.
    const std::size_t length = file[5] | file[6] << 8;
    return std::vector<std::uint8_t>(file.begin() + 7, file.begin() + 7 + static_cast<long>(length));
}

// Compares only as many bytes as the data of DRMVL.IMG; whatever lies behind them in the bank is
// left out of the check.
void ExpectBankHoldsPictures(const std::string& folder, const std::string& context) {
    const std::vector<std::uint8_t> expected = LoadedData(folder, "DRMVL.IMG");
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), gs.ImageBank.begin())) << context;
}

class RealIslands : public MachineTest {
protected:
    // Leaves a test with the real data folder, graphics mode and empty boards. A test that calls
    // NewMachine for each seed has to repeat these steps after it.
    void SetUp() override {
        MachineTest::SetUp();
        SetDataFolder(DRMVL_DATA_DIR);
        SetGraphicsMode();
        EmptyGrids();
    }
};

// Each side's islands cover 85 to 88 cells, whatever the draws; the pictures
// of the game are back in the bank afterwards.
TEST_F(RealIslands, EachSideCoversEightyFiveToEightyEightCells) {
    for (int seed = 1; seed <= 60; ++seed) {
        NewMachine();
        SetDataFolder(DRMVL_DATA_DIR);
        SetGraphicsMode();
        EmptyGrids();
        // Filling the bank with a fixed byte means that pictures found there afterwards must have
        // been loaded during PlaceIslands, not left over from before.
        gs.ImageBank.fill(0xAA);
        // Seeding is the last step before the placement, so the seed named in a failure message is
        // enough to repeat the run.
        SeedRandom(seed);
        PlaceIslands();
        const std::string context = "seed " + std::to_string(seed);
        for (int side = 1; side <= 2; ++side) {
            EXPECT_GE(SpentInSea(side), 85) << context << " side " << side;
            EXPECT_LE(SpentInSea(side), 88) << context << " side " << side;
        }
        EXPECT_TRUE(BorderIntact()) << context;
        ExpectBankHoldsPictures(DRMVL_DATA_DIR, context);
        if (HasFailure()) break;
    }
}

// ---- A shape set of our own, whose pictures say where they were put ------------

// The box of a shape, each row as the cells it marks ('X') and the mask word
// stored for it: the words are read through their hexadecimal digits, so a
// short word like 7 or 1 starts at the box's first column.
struct Geometry {
    // Width of the box in cells. A row's text may be shorter; the cells it leaves out are
    // unmarked.
    int width;
    // One entry for each row of the box, top to bottom. The word goes into the shape record, the
    // text is what the tests expect it to mean, so the two must agree. For example 196 is
    // hexadecimal C4, binary 1100 0100, which marks columns 1, 2 and 6.
    std::vector<std::pair<int, std::string>> rows;
};

// Each geometry marks the top-left cell of its box, and FindPlacements depends on that. Geometries
// 0 to 4 are the large ones, with 8 to 12 cells; the rest have 1 to 5. Counting geometries 11 and
// 12 twice, the fifteen shapes cover 77 cells.
const std::vector<Geometry> Geometries = {
    {8, {{243, "XXXX..XX"}, {15, "XXXX"}}},                  // 0: F3, F
    {5, {{248, "XXXXX"}, {7, ".XXX"}, {120, ".XXXX"}}},       // 1: F8, 7, 78
    {12, {{3855, "XXXX....XXXX"}, {1, "...X"}}},              // 2: F0F, 1
    {3, {{14, "XXX"}, {10, "X.X"}, {14, "XXX"}}},             // 3: E, A, E
    {6, {{196, "XX...X"}, {252, "XXXXXX"}}},                  // 4: C4, FC
    {1, {{8, "X"}}},                                          // 5
    {2, {{12, "XX"}}},                                        // 6
    {1, {{8, "X"}, {8, "X"}}},                                // 7
    {2, {{12, "XX"}, {8, "X."}}},                             // 8
    {3, {{14, "XXX"}}},                                       // 9
    {2, {{12, "XX"}, {12, "XX"}}},                            // 10
    {3, {{10, "X.X"}, {14, "XXX"}}},                          // 11
    {4, {{9, "X..X"}}},                                       // 12
};
// Shapes 13 and 14 repeat geometries 11 and 12, since the colour names the geometry.
int GeometryOfShape(int shape) { return shape < 13 ? shape : shape - 2; }

// Counts the marks in the row texts, not the bits of the mask words. The stored cell count and the
// stored masks thus come from separate sources, and CheckShapeSet reports a set where they differ.
int CellsOf(const Geometry& g) {
    int n = 0;
    for (const auto& row : g.rows)
        for (char c : row.second) n += c == 'X';
    return n;
}

// Stores the low 16 bits, low byte first. Negative values work too: -2 becomes FE FF, which the
// damage cases use for a negative picture offset.
void PutWord(std::vector<std::uint8_t>& data, std::size_t at, int value) {
    data[at] = static_cast<std::uint8_t>(value & 0xFF);
    data[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// A picture of the box in the shape's colour, with a marker pixel in its top-left corner.
std::vector<std::uint8_t> Picture(int widthCells, int heightCells, int colour, int marker) {
    // A cell is 17 pixels with a gap of 2 to the next, so a box of n cells measures 19 * n - 2: 17
    // for one cell, 36 for two.
    const int w = 19 * widthCells - 2;
    const int h = 19 * heightCells - 2;
    // Bytes in one row of one plane, rounded up: 17 pixels need 3 bytes, 36 need 5.
    const int b = (w + 7) / 8;
    // Two words for the size come first, then for each pixel row four plane rows one after the
    // other. A box of one cell takes 4 + 4 * 17 * 3 = 208 bytes.
    std::vector<std::uint8_t> image(static_cast<std::size_t>(4 + 4 * h * b), 0);
    PutWord(image, 0, w);
    PutWord(image, 2, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Only the very first pixel gets the marker. Its right neighbour keeps the colour, so
            // both can be read back from the screen side by side.
            const int index = (x == 0 && y == 0) ? marker : colour;
            // Bit n of the colour goes to plane n, leftmost pixel in the highest bit. Marker 14
            // therefore sets planes 1 to 3 and leaves plane 0 clear, while 15 sets all four.
            for (int plane = 0; plane < 4; ++plane)
                if (index & (1 << plane))
                    image[static_cast<std::size_t>(4 + (y * 4 + plane) * b + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    return image;
}

// Puts the 7-byte header in front of the data, in the form LoadedData reads back. The length field
// has 16 bits, so the data must stay below 65536 bytes.
std::vector<std::uint8_t> Wrapped(const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> file(7 + data.size());
    file[0] = 0xFD;
    PutWord(file, 5, static_cast<int>(data.size()));
    std::copy(data.begin(), data.end(), file.begin() + 7);
    return file;
}

std::vector<std::uint8_t> ShapeSetData(int marker) {
    // Fifteen records of 22 bytes make 330; the pictures are appended behind them. The zero fill
    // leaves the mask words of unused rows at 0, as a mask below the box counts as damage.
    std::vector<std::uint8_t> data(330, 0);
    for (int shape = 0; shape < 15; ++shape) {
        const int k = GeometryOfShape(shape);
        const Geometry& g = Geometries[static_cast<std::size_t>(k)];
        const int height = static_cast<int>(g.rows.size());
        const std::size_t record = static_cast<std::size_t>(shape) * 22;
        PutWord(data, record, CellsOf(g));
        PutWord(data, record + 2, g.width);
        PutWord(data, record + 4, height);
        // The masks start at byte 6 and the picture offset sits at byte 20, which leaves room for
        // seven rows.
        for (std::size_t r = 0; r < g.rows.size(); ++r) PutWord(data, record + 6 + 2 * r, g.rows[r].first);
        // The offset counts words from the start of the data, and must be taken before the picture
        // is appended. The first picture starts at byte 330, so shape 0 stores 165.
        PutWord(data, record + 20, static_cast<int>(data.size() / 2));
        // The colour is the geometry number plus 1, which gives 1 to 13. Colour 0 stays free for a
        // spot without a picture, and 14 and 15 for the markers.
        const std::vector<std::uint8_t> picture = Picture(g.width, height, k + 1, marker);
        data.insert(data.end(), picture.begin(), picture.end());
        // A word offset can only name an even byte, so each picture has to end on one before the
        // next begins.
        if (data.size() % 2) data.push_back(0);
    }
    return data;
}

std::vector<std::uint8_t> ShapeSetFile(int marker) { return Wrapped(ShapeSetData(marker)); }

// The markers tell on screen which file an island came from. They must differ from each other and
// from the geometry colours 1 to 13, or FindPlacements would take an ordinary pixel for a corner.
constexpr int MarkerOfSh1 = 15;
constexpr int MarkerOfSh2 = 14;

// An island as read from the screen or replayed from the draws: the index into Geometries and the
// board cell of the box's top-left corner, with columns and rows counted from 1.
struct Placement {
    int geometry, col, row;
};

int BoardLeft(int side) { return side == 1 ? 12 : 344; }

// Every box corner that holds a marker pixel, and the geometry its colour names.
std::vector<Placement> FindPlacements(int side, int marker) {
    std::vector<Placement> found;
    for (int c = 1; c <= 15; ++c)
        for (int r = 1; r <= 19; ++r) {
            // Cells lie 19 pixels apart: column 5 of side 1 starts at 12 + 19 * 4 = 88.
            const int x = BoardLeft(side) + 19 * (c - 1);
            const int y = 41 + 19 * (r - 1);
            // The corner cell of every geometry is marked, so a later box that keeps to water
            // cannot cover it and the marker stays visible. If the neighbour pixel is 0, the
            // geometry comes out as -1, which the caller has to check before using it as an index.
            if (GetPixel(x, y) == marker) found.push_back({GetPixel(x + 1, y) - 1, c, r});
        }
    return found;
}

// Turns the row texts into board cells, as pairs of column and row. Unmarked cells of the box are
// left out, which is what separates this from InBox.
std::set<std::pair<int, int>> MarkedCells(const Placement& p) {
    std::set<std::pair<int, int>> cells;
    const Geometry& g = Geometries[static_cast<std::size_t>(p.geometry)];
    for (std::size_t r = 0; r < g.rows.size(); ++r)
        for (std::size_t c = 0; c < g.rows[r].second.size(); ++c)
            if (g.rows[r].second[c] == 'X') cells.insert({p.col + static_cast<int>(c), p.row + static_cast<int>(r)});
    return cells;
}

// Tests the whole box, marked or not, because the placement needs water under all of it and not
// just under the marked cells.
bool InBox(const Placement& p, std::pair<int, int> cell) {
    const Geometry& g = Geometries[static_cast<std::size_t>(p.geometry)];
    return cell.first >= p.col && cell.first < p.col + g.width && cell.second >= p.row &&
           cell.second < p.row + static_cast<int>(g.rows.size());
}

// The two arguments are not interchangeable: a box may reach over a marked cell of its neighbour
// while the neighbour's box touches none of its marks.
bool BoxCoversIsland(const Placement& box, const Placement& island) {
    for (const auto& cell : MarkedCells(island))
        if (InBox(box, cell)) return true;
    return false;
}

// A box that holds a marked cell of another island must have come first, while
// that cell was still water; some order of placing must satisfy all of these.
bool SomeOrderKeepsEveryBoxOnWater(const std::vector<Placement>& placements) {
    const std::size_t n = placements.size();
    std::vector<int> earlierNeeded(n, 0);  // islands that must come before this one
    // For each island, the ones that have to come after it.
    std::vector<std::vector<std::size_t>> mustPrecede(n);
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b) {
            // An island's box always covers its own marked cells; without this skip each island
            // would wait for itself.
            if (a == b) continue;
            if (BoxCoversIsland(placements[a], placements[b])) {
                mustPrecede[a].push_back(b);
                ++earlierNeeded[b];
            }
        }
    // Islands with nothing left to wait for. Taking one frees those that waited only for it, and
    // the order in which they are taken does not change the result.
    std::vector<std::size_t> ready;
    for (std::size_t k = 0; k < n; ++k)
        if (earlierNeeded[k] == 0) ready.push_back(k);
    std::size_t placed = 0;
    while (!ready.empty()) {
        const std::size_t k = ready.back();
        ready.pop_back();
        ++placed;
        for (std::size_t later : mustPrecede[k])
            if (--earlierNeeded[later] == 0) ready.push_back(later);
    }
    // If two islands each cover a mark of the other, neither ever becomes ready and the count
    // stays below n. With no islands the answer is true.
    return placed == n;
}

class OwnShapeSets : public MachineTest {
protected:
    // Builds a data folder with the real pictures and two shape sets that differ only in their
    // marker. DRMVL.IMG has to be there for ExpectBankHoldsPictures to read.
    void SetUp() override {
        MachineTest::SetUp();
        fs::copy_file(fs::path(DRMVL_DATA_DIR) / "DRMVL.IMG", fs::path(folder_.Path()) / "DRMVL.IMG");
        folder_.Write("DRMVL.SH1", ShapeSetFile(MarkerOfSh1));
        folder_.Write("DRMVL.SH2", ShapeSetFile(MarkerOfSh2));
        SetDataFolder(folder_.Path());
    }
    // Plays one placement from a new machine. The data folder, graphics mode and boards are set
    // again after NewMachine, and nothing may draw a random number between SeedRandom and
    // PlaceIslands, or the draws would no longer match those of ReplayDraws.
    void Run(int seed) {
        NewMachine();
        SetDataFolder(folder_.Path());
        SetGraphicsMode();
        EmptyGrids();
        SeedRandom(seed);
        PlaceIslands();
    }
    TempFolder folder_;
};

TEST_F(OwnShapeSets, IslandsLieOnWaterAndMarkExactlyTheirMaskCells) {
    int reusedSmallShapes = 0;
    int boxesOverLaterIslands = 0;
    for (int seed = 1; seed <= 40; ++seed) {
        Run(seed);
        const std::string context = "seed " + std::to_string(seed);
        for (int side = 1; side <= 2; ++side) {
            std::vector<Placement> placements = FindPlacements(side, MarkerOfSh1);
            const std::vector<Placement> fromSh2 = FindPlacements(side, MarkerOfSh2);
            // Exactly one of the two lists may be empty. Both filled would mean a mixed side, both
            // empty a side without islands.
            ASSERT_TRUE(placements.empty() != fromSh2.empty()) << context << ": one shape set per side";
            if (placements.empty()) placements = fromSh2;

            // The union of the marks of all islands found, against which the grid is compared cell
            // by cell further down.
            std::set<std::pair<int, int>> expected;
            int cells = 0;
            std::map<int, int> timesUsed;
            for (const Placement& p : placements) {
                // These two checks must stop the test, since the geometry is used as an index
                // right after them.
                ASSERT_GE(p.geometry, 0) << context;
                ASSERT_LT(p.geometry, static_cast<int>(Geometries.size())) << context;
                const Geometry& g = Geometries[static_cast<std::size_t>(p.geometry)];
                EXPECT_LE(p.col + g.width - 1, 15) << context;
                EXPECT_LE(p.row + static_cast<int>(g.rows.size()) - 1, 19) << context;
                for (const auto& cell : MarkedCells(p)) expected.insert(cell);
                cells += CellsOf(g);
                ++timesUsed[p.geometry];
            }
            EXPECT_TRUE(SomeOrderKeepsEveryBoxOnWater(placements)) << context << " side " << side;
            for (const Placement& a : placements)
                for (const Placement& b : placements) boxesOverLaterIslands += &a != &b && BoxCoversIsland(a, b);
            EXPECT_GE(cells, 85) << context << " side " << side;
            EXPECT_LE(cells, 88) << context << " side " << side;
            for (int c = 1; c <= 15; ++c)
                for (int r = 1; r <= 19; ++r)
                    EXPECT_EQ(gs.grids[side][c][r], expected.count({c, r}) ? Spent : Water)
                        << context << " side " << side << " cell " << c << "," << r;
            // The five large shapes come once at most; the small ones return after 100 tries.
            for (int k = 0; k <= 4; ++k) EXPECT_LE(timesUsed[k], 1) << context << " shape " << k;
            // Geometries 11 and 12 belong to two shapes each, so two uses can come from different
            // shapes and only a third proves a return. For 5 to 10 the second use proves it.
            for (int k = 5; k <= 12; ++k) reusedSmallShapes += timesUsed[k] > (k >= 11 ? 2 : 1);
        }
        ExpectBankHoldsPictures(folder_.Path(), context);
        if (HasFailure()) break;
    }
    // All fifteen shapes together cover fewer than 85 cells: reaching the budget
    // needs the small shapes again.
    EXPECT_GT(reusedSmallShapes, 0);
    // The unmarked cells of a box stay open to later islands.
    EXPECT_GT(boxesOverLaterIslands, 0);
}

// The first draw picks the set: below one half, SH1 for the player.
TEST_F(OwnShapeSets, FirstDrawGivesThePlayerOneSetAndTheComputerTheOther) {
    std::set<int> playerMarkers;
    for (int seed = 1; seed <= 12; ++seed) {
        NewMachine();
        SeedRandom(seed);
        // Random() * 2 + 1 cut to a whole number gives 1 below one half and 2 from there on: 0.3
        // becomes 1, 0.7 becomes 2. Run seeds again with the same value, so the placement starts
        // with this very draw.
        const int set = static_cast<int>(Random() * 2 + 1);
        Run(seed);
        const int playerMarker = set == 1 ? MarkerOfSh1 : MarkerOfSh2;
        const int computerMarker = set == 1 ? MarkerOfSh2 : MarkerOfSh1;
        EXPECT_FALSE(FindPlacements(1, playerMarker).empty()) << "seed " << seed;
        EXPECT_TRUE(FindPlacements(1, computerMarker).empty()) << "seed " << seed;
        EXPECT_FALSE(FindPlacements(2, computerMarker).empty()) << "seed " << seed;
        EXPECT_TRUE(FindPlacements(2, playerMarker).empty()) << "seed " << seed;
        playerMarkers.insert(playerMarker);
    }
    // Without this check the test would also pass if all twelve seeds gave the player the same
    // set.
    EXPECT_EQ(playerMarkers.size(), 2u) << "both sets came up for the player";
}

// The draws in the order they are made: the set; on each try a shape, and
// only for a shape that may still be used, its column and then its row. The
// islands found on the boards must be exactly the ones these draws give.
struct ReplayedSide {
    int marker = 0;
    std::set<std::tuple<int, int, int>> islands;  // geometry, column, row
};

// Repeats the placement on paper, without touching the boards, from the same seed. It calls
// NewMachine, so a caller must run it before the placement whose screen it wants to read.
std::array<ReplayedSide, 2> ReplayDraws(int seed) {
    NewMachine();
    SeedRandom(seed);
    const bool playerGetsSh1 = static_cast<int>(Random() * 2 + 1) == 1;
    std::array<ReplayedSide, 2> sides;
    for (std::size_t s = 0; s < 2; ++s) {
        // Side 1 gets SH1 when the player does, and side 2 gets the other set; the one draw above
        // settles both.
        sides[s].marker = (s == 0) == playerGetsSh1 ? MarkerOfSh1 : MarkerOfSh2;
        std::set<std::pair<int, int>> land;
        // Kept by shape, not by geometry, so shapes 11 and 13 can both be placed although they
        // look the same.
        std::array<bool, 15> used{};
        int total = 0, attempts = 0;
        while (total < 85) {
            // Every pass counts, refused or not, and a placed island does not reset the count. On
            // pass 101 the small shapes, 5 to 14, become free again; the large ones stay used for
            // the rest of the side.
            if (++attempts > 100) {
                attempts = 0;
                std::fill(used.begin() + 5, used.end(), false);
            }
            const int shape = static_cast<int>(Random() * 15);
            const Placement drawn{GeometryOfShape(shape), 0, 0};
            const Geometry& g = Geometries[static_cast<std::size_t>(drawn.geometry)];
            // The refusal has to come before the column and row are drawn, or every later draw
            // would shift. With 84 cells placed, a shape of 4 still fits the limit of 88, while
            // one of 5 is refused.
            if (used[static_cast<std::size_t>(shape)] || total + CellsOf(g) > 88) continue;
            // The ranges keep the box on the board. A width of 12 gives columns 1 to 4, and 4 + 12
            // - 1 is 15; a height of 3 gives rows 1 to 17, ending at row 19 at most.
            const int col = static_cast<int>((16 - g.width) * Random() + 1);
            const int row = static_cast<int>((20 - static_cast<int>(g.rows.size())) * Random() + 1);
            const Placement p{drawn.geometry, col, row};
            // By now both numbers are drawn, so a box that meets land costs three draws. The shape
            // stays unused and may be drawn again.
            if (std::any_of(land.begin(), land.end(), [&](auto cell) { return InBox(p, cell); })) continue;
            used[static_cast<std::size_t>(shape)] = true;
            total += CellsOf(g);
            const auto cells = MarkedCells(p);
            land.insert(cells.begin(), cells.end());
            sides[s].islands.insert({p.geometry, col, row});
        }
    }
    return sides;
}

TEST_F(OwnShapeSets, DrawsComeInTheirOrder) {
    for (int seed = 1; seed <= 20; ++seed) {
        // Must come before Run, which starts a new machine and leaves the boards that
        // FindPlacements reads.
        const std::array<ReplayedSide, 2> expected = ReplayDraws(seed);
        Run(seed);
        for (int side = 1; side <= 2; ++side) {
            const ReplayedSide& want = expected[static_cast<std::size_t>(side - 1)];
            std::set<std::tuple<int, int, int>> found;
            for (const Placement& p : FindPlacements(side, want.marker)) found.insert({p.geometry, p.col, p.row});
            EXPECT_EQ(found, want.islands) << "seed " << seed << " side " << side;
        }
        if (HasFailure()) break;
    }
}

// A shape set whose length field is beyond the bank stops the program with the
// damaged-file message instead of overrunning the bank.
TEST_F(OwnShapeSets, DamagedShapeSetStopsWithItsMessage) {
    std::vector<std::uint8_t> file = ShapeSetFile(MarkerOfSh1);
    // Overwrites the length field of the header with 65535, while the data behind it stays as it
    // was.
    PutWord(file, 5, 0xFFFF);
    folder_.Write("DRMVL.SH1", file);
    // Both files get the damage, so the result does not depend on which set the first draw picks.
    folder_.Write("DRMVL.SH2", file);
    EXPECT_EXIT(
        {
            AllowExit();
            Run(1);
        },
        ::testing::ExitedWithCode(1), "Required file DRMVL\\.SH. is damaged");
}

// ---- Damaged shape sets ----------------------------------------------------------

// Word `word` of shape record `shape`.
std::size_t RecordWord(int shape, int word) { return static_cast<std::size_t>(shape * 22 + word * 2); }

// Every shape of the set the same geometry, all sharing one picture.
std::vector<std::uint8_t> UniformSet(const Geometry& g) {
    std::vector<std::uint8_t> data(330, 0);
    const int height = static_cast<int>(g.rows.size());
    for (int shape = 0; shape < 15; ++shape) {
        PutWord(data, RecordWord(shape, 0), CellsOf(g));
        PutWord(data, RecordWord(shape, 1), g.width);
        PutWord(data, RecordWord(shape, 2), height);
        for (std::size_t r = 0; r < g.rows.size(); ++r) PutWord(data, RecordWord(shape, 3 + static_cast<int>(r)), g.rows[r].first);
        // Word 165 is byte 330, right behind the records, where the one shared picture is
        // appended.
        PutWord(data, RecordWord(shape, 10), 165);
    }
    const std::vector<std::uint8_t> picture = Picture(g.width, height, 3, 15);
    data.insert(data.end(), picture.begin(), picture.end());
    return data;
}

TEST(ShapeSetCheck, EveryRuleRefusesItsDamage) {
    const std::vector<std::uint8_t> good = ShapeSetData(MarkerOfSh1);
    // The undamaged set must pass, as otherwise a case below could be refused for something other
    // than its own damage.
    ASSERT_EQ(CheckShapeSet(good), "");
    // The picture of a box of two cells, lent to the one-cell shape 5 in a later case: a valid
    // offset with the wrong size.
    const int pictureOfShape6 = good[RecordWord(6, 10)] | good[RecordWord(6, 10) + 1] << 8;
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        // Only a part of the message, which the returned text must contain.
        const char* reason;
    };
    // Each case breaks one rule and keeps the values near the limit where it can: a count of 9 for
    // shape 3, which marks 8 cells, is within 1 to 88 and fails only the comparison with the
    // masks. The length 329 is one byte less than the records need.
    const Case cases[] = {
        {"a cell count that does not match the masks", [](auto& d) { PutWord(d, RecordWord(3, 0), 9); }, "shape 3: cell count differs"},
        {"a cell count of 0", [](auto& d) { PutWord(d, RecordWord(5, 0), 0); }, "shape 5: cell count 0 is not 1 to 88"},
        {"a negative cell count", [](auto& d) { PutWord(d, RecordWord(5, 0), -1); }, "shape 5: cell count -1"},
        {"a cell count above 88", [](auto& d) { PutWord(d, RecordWord(0, 0), 89); }, "shape 0: cell count 89"},
        {"a width of 0", [](auto& d) { PutWord(d, RecordWord(5, 1), 0); }, "shape 5: width 0 is not 1 to 15"},
        {"a width of 16", [](auto& d) { PutWord(d, RecordWord(2, 1), 16); }, "shape 2: width 16"},
        {"a height of 0", [](auto& d) { PutWord(d, RecordWord(5, 2), 0); }, "shape 5: height 0 is not 1 to 7"},
        {"a height of 8", [](auto& d) { PutWord(d, RecordWord(1, 2), 8); }, "shape 1: height 8"},
        {"a mask below the box", [](auto& d) { PutWord(d, RecordWord(5, 4), 8); }, "shape 5: mask below the box"},
        {"a mask outside the box", [](auto& d) { PutWord(d, RecordWord(6, 3), 14); }, "shape 6: mask outside the box"},
        {"a length that leaves the records short", [](auto& d) { d.resize(329); }, "the 15 shape records short"},
        {"a picture beyond the data", [](auto& d) { PutWord(d, RecordWord(4, 10), 0x7FFF); }, "shape 4: picture offset points outside"},
        {"a negative picture offset", [](auto& d) { PutWord(d, RecordWord(4, 10), -2); }, "shape 4: picture offset points outside"},
        {"a picture cut short by the length", [](auto& d) { d.resize(d.size() - 1); }, "shape 14: picture runs past the end"},
        {"a picture of another size", [&](auto& d) { PutWord(d, RecordWord(5, 10), pictureOfShape6); }, "shape 5: picture is not the box's size"},
        {"no draws can land in 85 to 88",
         [](auto& d) { d = UniformSet({3, {{14, "XXX"}, {14, "XXX"}}}); },
         "the budget of 85 to 88 cells is not always reachable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case, so that damage does not add up.
        std::vector<std::uint8_t> data = good;
        c.damage(data);
        const std::string reason = CheckShapeSet(data);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
}

// The game refuses a damaged set when it loads it for the islands, with the
// damaged-file message, instead of trying to fill the budget for ever.
TEST_F(OwnShapeSets, ASetThatCanNeverFillTheBudgetStopsWithTheDamagedMessage) {
    // Every shape has 6 cells, so fourteen islands give 84, still short of 85, and a fifteenth
    // would give 90, over 88. The pattern below expects the reason on the line before the message.
    const std::vector<std::uint8_t> file = Wrapped(UniformSet({3, {{14, "XXX"}, {14, "XXX"}}}));
    folder_.Write("DRMVL.SH1", file);
    folder_.Write("DRMVL.SH2", file);
    EXPECT_EXIT(
        {
            AllowExit();
            Run(1);
        },
        ::testing::ExitedWithCode(1), "DRMVL\\.SH.: the budget.*\nRequired file DRMVL\\.SH. is damaged");
}

// A set within every rule whose islands still cannot find room on the board:
// the bound on the tries ends the placement.
TEST_F(RealIslands, IslandsThatNeverFitEndAfterABoundedNumberOfTries) {
    // Two cells per shape can reach 86 or 88, so the budget itself is fine. But the box is 15 wide
    // and 7 high with marks in its first and last rows, so two boxes can never share rows; 19 rows
    // hold two of them, or 4 cells.
    std::vector<std::uint8_t> data = UniformSet({15, {{8, "X"}, {0, ""}, {0, ""}, {0, ""}, {0, ""}, {0, ""}, {8, "X"}}});
    ASSERT_EQ(CheckShapeSet(data), "") << "every rule holds";
    // The set goes straight to the start of the bank, where a load would put it, so no file is
    // involved.
    std::copy(data.begin(), data.end(), gs.ImageBank.begin());
    SeedRandom(1);
    EXPECT_FALSE(PlaceIslandsFromBank(1));
    EXPECT_LT(SpentInSea(1), 85);
}

}  // namespace
