// SPDX-License-Identifier: GPL-2.0-or-later
// The built data files, read back: loadable form, the image bank's index,
// the fonts and the island shape sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "art_formats.h"

namespace {

using artc::Bytes;

// A file that cannot be opened gives empty Bytes, not an error of its own.
Bytes ReadFile(const std::string& name) {
    std::ifstream in(std::string(DRMVL_DATA_DIR) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes DataOf(const std::string& name) {
    Bytes file = ReadFile(name);
    Bytes data;
    // EXPECT, because ASSERT cannot be used in a function that returns a value. The test goes on
    // after a failure, so callers check the size before they index.
    EXPECT_TRUE(artc::UnwrapLoadable(file, data)) << name << ": bad loadable header or length";
    return data;
}

// ---- Formats ----------------------------------------------------------------

TEST(ImageBufferFormat, PacksPlanesRowByRowMostSignificantBitLeft) {
    // 9 x 1: colour 1 at the left, colour 8 at the right edge, 2 bytes a plane row.
    artc::Pixels p{9, 1, {1, 0, 0, 0, 0, 0, 0, 0, 8}};
    // Width and height come first as words, low byte first. Then four planes of two bytes each,
    // the lowest colour bit first: colour 1 at x = 0 is 0x80 in the first plane, colour 8 at x = 8
    // is the top bit of the last plane's second byte.
    Bytes want = {9, 0, 1, 0, 0x80, 0x00, 0, 0, 0, 0, 0x00, 0x80};
    EXPECT_EQ(artc::PackImage(p), want);
    artc::Pixels back;
    ASSERT_TRUE(artc::UnpackImage(want, 0, back));
    EXPECT_EQ(back.index, p.index);
}

TEST(ImageBufferFormat, SeventeenPixelsTakeThreeBytesAPlaneRow) {
    // 17 pixels need 3 bytes, so 4 + 3 x 4 planes x 17 rows = 208. 36 pixels need 5 bytes, so 4 +
    // 5 x 4 x 93 = 1864.
    EXPECT_EQ(artc::ImageBytes(17, 17), 208);
    EXPECT_EQ(artc::ImageBytes(36, 93), 1864);
    artc::Pixels p{17, 1, std::vector<std::uint8_t>(17, 15)};
    Bytes packed = artc::PackImage(p);
    for (int plane = 0; plane < 4; ++plane) {
        // Skips the 4 header bytes and two bytes of the plane's row. Colour 15 sets all four bits,
        // so each plane has the 17th pixel.
        EXPECT_EQ(packed[4 + 3 * plane + 2], 0x80) << "plane " << plane << ": only the top bit of the last byte";
    }
}

TEST(LoadableForm, HeaderCarriesIdAndLength) {
    Bytes file = artc::WrapLoadable({1, 2, 3});
    // Seven header bytes and three of data. The length word at offset 5 counts the data alone.
    ASSERT_EQ(file.size(), 10u);
    EXPECT_EQ(file[0], 0xFD);
    EXPECT_EQ(artc::GetWord(file, 5), 3);
    Bytes data;
    EXPECT_TRUE(artc::UnwrapLoadable(file, data));
    EXPECT_EQ(data, (Bytes{1, 2, 3}));
    // The header still says 3 while 2 bytes of data are left.
    file.pop_back();
    EXPECT_FALSE(artc::UnwrapLoadable(file, data)) << "a short file must not pass";
}

TEST(RowMasks, ReadThroughHexDigitsWithoutLeadingZeros) {
    struct Case {
        int mask;
        std::vector<int> columns;
    };
    // The first hex digit stands for columns 1 to 4, the next for 5 to 8, with the highest bit
    // leftmost. 243 is F3: F gives 1 to 4 and 3 gives 7 and 8. As leading zeros are not written,
    // 0x1 and 0x10 both mean column 4.
    const Case cases[] = {
        {0, {}},         {1, {4}},       {243, {1, 2, 3, 4, 7, 8}}, {0xF, {1, 2, 3, 4}},
        {0x10, {4}},     {0x88, {1, 5}}, {0x78, {2, 3, 4, 5}},      {0x8, {1}},
    };
    for (const Case& c : cases) EXPECT_EQ(artc::MaskColumns(c.mask), c.columns) << "mask " << c.mask;
}

TEST(RowMasks, ARowNeedsACellInItsFirstFourColumns) {
    struct Case {
        std::vector<int> columns;
        bool expressible;
    };
    // A row that begins in column 5 would need a first digit of 0, which is lost: 08 is written as
    // 8 and reads as column 1. An empty row is mask 0 and is allowed.
    const Case cases[] = {
        {{}, true}, {{1}, true}, {{4}, true}, {{1, 5}, true}, {{2, 3, 4, 5}, true}, {{5}, false}, {{5, 6}, false},
    };
    for (const Case& c : cases) {
        int mask = artc::RowMaskFor(c.columns);
        EXPECT_EQ(mask >= 0, c.expressible) << "first column " << (c.columns.empty() ? 0 : c.columns[0]);
        // RowMaskFor answers a negative value for a row it cannot express, so there is no mask to
        // read back then.
        if (mask >= 0) {
            EXPECT_EQ(artc::MaskColumns(mask), c.columns);
        }
    }
}

TEST(Budget, NeedsSmallShapesAmongTheRepeatedOnes) {
    std::string why;
    // The first five shapes are used once, the other ten again and again. The one-cell shape can
    // raise any total below 85 by one without passing 88.
    std::array<int, 15> good = {10, 10, 12, 8, 8, 1, 2, 3, 3, 4, 3, 3, 2, 4, 4};
    EXPECT_TRUE(artc::BudgetAlwaysReachable(good, why)) << why;
    // The first five make 48 and six more shapes of 6 make 84. The smallest next step leads to 90,
    // beyond 88.
    std::array<int, 15> onlyLarge = {10, 10, 12, 8, 8, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6};
    EXPECT_FALSE(artc::BudgetAlwaysReachable(onlyLarge, why)) << "totals like 84 cannot reach 85 to 88";
    // Totals stay even here, so the highest one still too low is 84, and one more shape of 2 gives
    // 86.
    std::array<int, 15> evenOnly = {10, 10, 12, 8, 8, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    EXPECT_TRUE(artc::BudgetAlwaysReachable(evenOnly, why)) << "steps of 2 always land in a range of 4";
    std::array<int, 15> fivesAndTwelves = {12, 12, 12, 12, 12, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    EXPECT_FALSE(artc::BudgetAlwaysReachable(fivesAndTwelves, why)) << "84 = 2 x 12 + 12 x 5 is reached and then every shape overshoots";
}

// ---- DRMVL.IMG ------------------------------------------------------------------

struct Place {
    int offset, bytes, minW, maxW, minH, maxH;
};

// The bank's index as the game addresses it.
const Place BankPlaces[] = {
    {0, 1864, 36, 36, 93, 93},       {1864, 1732, 93, 93, 36, 36},  {3596, 892, 17, 17, 74, 74},
    {4488, 684, 74, 74, 17, 17},     {5172, 892, 17, 17, 74, 74},   {6064, 684, 74, 74, 17, 17},
    {6748, 664, 17, 17, 55, 55},     {7412, 480, 55, 55, 17, 17},   {7892, 664, 17, 17, 55, 55},
    {8556, 480, 55, 55, 17, 17},     {9036, 664, 17, 17, 55, 55},   {9700, 480, 55, 55, 17, 17},
    {10180, 436, 17, 17, 36, 36},    {10616, 344, 36, 36, 17, 17},  {10960, 436, 17, 17, 36, 36},
    {11396, 344, 36, 36, 17, 17},    {11740, 208, 17, 17, 17, 17},  {11948, 8668, 41, 43, 361, 361},
    {20616, 5716, 1, 640, 1, 480},   {26332, 2908, 169, 175, 33, 33}, {29240, 208, 17, 17, 17, 17},
    {29450, 32, 55, 55, 1, 1},       {29482, 368, 1, 1, 91, 91},    {29850, 52, 93, 93, 1, 1},
    {29902, 216, 1, 1, 53, 53},
};

TEST(ImageBankFile, HoldsEveryPictureAtItsPlace) {
    Bytes bank = DataOf("DRMVL.IMG");
    ASSERT_EQ(bank.size(), 30118u);
    ASSERT_LE(bank.size(), 42046u);
    // First byte after the picture checked last. The table is in rising order, which the overlap
    // and gap checks rely on.
    int end = 0;
    for (const Place& p : BankPlaces) {
        SCOPED_TRACE("picture at " + std::to_string(p.offset));
        EXPECT_EQ(p.offset % 2, 0);
        EXPECT_GE(p.offset, end) << "overlaps the picture before it";
        artc::Pixels pic;
        ASSERT_TRUE(artc::UnpackImage(bank, static_cast<std::size_t>(p.offset), pic));
        EXPECT_GE(pic.width, p.minW);
        EXPECT_LE(pic.width, p.maxW);
        EXPECT_GE(pic.height, p.minH);
        EXPECT_LE(pic.height, p.maxH);
        // Several widths can share one byte count: 41 to 43 pixels all take 6 bytes a plane row,
        // so the strip is 4 + 6 x 4 x 361 = 8668 bytes.
        EXPECT_EQ(artc::ImageBytes(pic.width, pic.height), p.bytes);
        // Bytes between pictures must be zero. The table has one such gap: 29240 + 208 = 29448,
        // while the next picture starts at 29450.
        for (int gap = end; gap < p.offset; ++gap) EXPECT_EQ(bank[static_cast<std::size_t>(gap)], 0) << "gap byte " << gap;
        end = p.offset + p.bytes;
    }
    EXPECT_EQ(end, 30118);
}

TEST(ImageBankFile, LargePicturesHaveTheirPlaneRowWidths) {
    Bytes bank = DataOf("DRMVL.IMG");
    // Stops the test here if the bank is short, since the reads below use fixed offsets.
    ASSERT_EQ(bank.size(), 30118u);
    EXPECT_EQ(artc::PlaneRowBytes(artc::GetWord(bank, 11948)), 6) << "strip";
    EXPECT_EQ(artc::GetWord(bank, 11950), 361);
    // A picture starts with its width word, and its height word follows two bytes later.
    EXPECT_EQ(artc::ImageBytes(artc::GetWord(bank, 20616), artc::GetWord(bank, 20618)), 5716) << "end-of-game picture";
    EXPECT_EQ(artc::PlaneRowBytes(artc::GetWord(bank, 26332)), 22) << "title picture";
}

// Ship pictures put with PSET show water and grid line where no hull is: the
// corners of every ship picture are sea, and pixels 17 and 18 of each cell
// along the length are grid line at the picture's edges.
TEST(ImageBankFile, ShipsSitInTheSea) {
    Bytes bank = DataOf("DRMVL.IMG");
    // The first 16 places are the ship pictures. None of them is square, so comparing height and
    // width below settles the direction.
    for (int k = 0; k < 16; ++k) {
        const Place& p = BankPlaces[k];
        artc::Pixels pic;
        ASSERT_TRUE(artc::UnpackImage(bank, static_cast<std::size_t>(p.offset), pic));
        SCOPED_TRACE("ship picture at " + std::to_string(p.offset));
        EXPECT_EQ(pic.at(0, 0), 9);
        EXPECT_EQ(pic.at(pic.width - 1, pic.height - 1), 9);
        bool vertical = pic.height > pic.width;
        // A cell is 17 pixels and the grid line after it 2, so lines start at 17, 36, 55 and so
        // on. A length of 19 x cells - 2 has no line after its last cell, so along + 1 stays
        // inside the picture.
        for (int along = 17; along < (vertical ? pic.height : pic.width); along += 19) {
            for (int d = 0; d < 2; ++d) {
                int x = vertical ? 0 : along + d, y = vertical ? along + d : 0;
                EXPECT_EQ(pic.at(x, y), 14) << "grid line at (" << x << ", " << y << ")";
            }
        }
        int hull = 0;
        // Whatever is neither water (9) nor grid line (14) counts as hull.
        for (std::uint8_t v : pic.index) hull += (v != 9 && v != 14);
        EXPECT_GT(hull, static_cast<int>(pic.index.size()) / 3) << "the hull fills much of the picture";
    }
}

// ---- DRMVL.FNT ------------------------------------------------------------------

std::uint8_t GlyphColumns(const Bytes& fonts, int font, int code) {
    // Joins the rows of a glyph with OR, so a bit is set if its column has ink in at least one
    // row. Bit 0x80 is the leftmost column.
    std::uint8_t columns = 0;
    for (int r = 0; r < artc::GlyphBytes; ++r) columns |= fonts[static_cast<std::size_t>(font * artc::FontBytes + code * artc::GlyphBytes + r)];
    return columns;
}

// Number of rows with ink in one column, counted from 0 at the left.
int ColumnInk(const Bytes& fonts, int font, int code, int column) {
    int n = 0;
    for (int r = 0; r < artc::GlyphBytes; ++r) n += (fonts[static_cast<std::size_t>(font * artc::FontBytes + code * artc::GlyphBytes + r)] >> (7 - column)) & 1;
    return n;
}

TEST(FontFile, SevenFontsBackToBack) {
    Bytes file = ReadFile("DRMVL.FNT");
    // Seven header bytes, then 7 fonts of 2048 bytes each.
    EXPECT_EQ(file.size(), 7u + 14336u);
    EXPECT_EQ(artc::GetWord(file, 5), 14336);
}

TEST(FontFile, EveryPrintableCharacterHasInk) {
    Bytes fonts = DataOf("DRMVL.FNT");
    ASSERT_EQ(fonts.size(), 14336u);
    for (int f = 0; f < artc::FontCount; ++f) {
        std::string blank;
        // Starts at 33 because the space, 32, is rightly blank.
        for (int code = 33; code <= 126; ++code) {
            // Collects the blank characters, so that one failure names all of them for the font.
            if (GlyphColumns(fonts, f, code) == 0) blank += static_cast<char>(code);
        }
        EXPECT_EQ(blank, "") << artc::FontNames[static_cast<std::size_t>(f)] << " has blank glyphs";
    }
}

TEST(FontFile, ThinFontReadsAtSixPixelsAndHasTheTriangles) {
    Bytes fonts = DataOf("DRMVL.FNT");
    ASSERT_EQ(fonts.size(), 14336u);
    std::uint8_t band = 0;
    // Ink of all printable characters together. The limit below thus holds for the common band of
    // columns, not just for each glyph, and leaves a free column between neighbours at a step of
    // six pixels.
    for (int code = 32; code <= 126; ++code) band |= GlyphColumns(fonts, artc::Thin8x8, code);
    int first = 0, last = 7;
    while (first < 8 && !(band & (0x80 >> first))) ++first;
    while (last >= 0 && !(band & (0x80 >> last))) --last;
    EXPECT_LE(last - first + 1, 5) << "printable ink in columns " << first << " to " << last;

    struct Triangle {
        int code;
        bool right;
    };
    for (Triangle t : {Triangle{16, true}, Triangle{17, false}}) {
        std::uint8_t columns = GlyphColumns(fonts, artc::Thin8x8, t.code);
        // ASSERT, because the loops below look for a set bit and would never end on an empty
        // glyph.
        ASSERT_NE(columns, 0) << "glyph " << t.code;
        int a = 0, b = 7;
        while (!(columns & (0x80 >> a))) ++a;
        while (!(columns & (0x80 >> b))) --b;
        EXPECT_LE(b - a + 1, 5) << "glyph " << t.code;
        // The base of a triangle has more ink than its tip, so one that points right has the
        // fuller column at its left edge.
        int left = ColumnInk(fonts, artc::Thin8x8, t.code, a), right = ColumnInk(fonts, artc::Thin8x8, t.code, b);
        EXPECT_TRUE(t.right ? left > right : right > left) << "glyph " << t.code << " points the wrong way";
    }
}

// ---- DRMVL.SH1, DRMVL.SH2 ---------------------------------------------------------

class ShapeSet : public ::testing::TestWithParam<const char*> {};

TEST_P(ShapeSet, RecordsFollowTheRules) {
    Bytes data = DataOf(GetParam());
    // The records take up the first 330 bytes, and pictures may not start before that.
    ASSERT_GE(data.size(), 330u);
    ASSERT_LE(data.size(), 42046u);
    // Indexed by cell count, 1 to 4. Index 0 stays unused.
    bool small[5] = {};
    for (int k = 0; k < artc::ShapeCount; ++k) {
        SCOPED_TRACE("shape " + std::to_string(k));
        artc::ShapeRecord r = artc::ReadShapeRecord(data, k);
        ASSERT_GE(r.width, 1);
        ASSERT_GE(r.height, 1);
        // ASSERT on both ends of the height, since height - 1 is used as an index into the seven
        // masks.
        ASSERT_LE(r.height, 7);
        int marked = 0;
        bool firstCol = false, lastCol = false;
        // Reads all seven masks, also those below the box, which must be empty.
        for (int row = 0; row < 7; ++row) {
            std::vector<int> columns = artc::MaskColumns(r.masks[static_cast<std::size_t>(row)]);
            if (row >= r.height) {
                EXPECT_TRUE(columns.empty()) << "mask below the box, row " << row + 1;
            }
            if (!columns.empty()) {
                EXPECT_LE(columns.back(), r.width) << "mask outside the box, row " << row + 1;
                // The box must fit tightly: its first and last column each need a cell in some
                // row, and its top and bottom row are checked after the loop.
                firstCol = firstCol || columns.front() == 1;
                lastCol = lastCol || columns.back() == r.width;
            }
            marked += static_cast<int>(columns.size());
        }
        // The stored cell count must match the masks, because the placement adds up the one and
        // marks the board by the other.
        EXPECT_EQ(r.cells, marked);
        EXPECT_TRUE(firstCol && lastCol) << "box wider than its cells";
        EXPECT_NE(r.masks[0], 0) << "box starts above its cells";
        EXPECT_NE(r.masks[static_cast<std::size_t>(r.height - 1)], 0) << "box ends below its cells";
        artc::Pixels pic;
        // The record gives the picture's place in words, hence the doubling to a byte offset.
        ASSERT_TRUE(artc::UnpackImage(data, static_cast<std::size_t>(r.picture) * 2, pic));
        EXPECT_GE(r.picture * 2, 330) << "picture inside the records";
        // Three cells make 19 x 3 - 2 = 55 pixels: 17 for each cell and 2 for each grid line
        // between them, with none after the last.
        EXPECT_EQ(pic.width, 19 * r.width - 2);
        EXPECT_EQ(pic.height, 19 * r.height - 2);
        // Counts just the shapes from 5 on, which the placement can use more than once.
        if (k >= 5 && r.cells >= 1 && r.cells <= 4) small[r.cells] = true;
    }
    EXPECT_TRUE(small[1] && small[2] && small[3]) << "shapes 5 to 14 lack 1-, 2- or 3-cell islands";
}

// Sea cells of an island's box show the board unchanged.
TEST_P(ShapeSet, IslandsHideNoPlayableCell) {
    Bytes data = DataOf(GetParam());
    ASSERT_GE(data.size(), 330u);
    for (int k = 0; k < artc::ShapeCount; ++k) {
        artc::ShapeRecord r = artc::ReadShapeRecord(data, k);
        artc::Pixels pic;
        ASSERT_TRUE(artc::UnpackImage(data, static_cast<std::size_t>(r.picture) * 2, pic));
        for (int row = 0; row < r.height; ++row) {
            std::vector<int> land = artc::MaskColumns(r.masks[static_cast<std::size_t>(row)]);
            for (int col = 1; col <= r.width; ++col) {
                // Land cells may have any colours, so the check passes over them.
                if (std::find(land.begin(), land.end(), col) != land.end()) continue;
                // Columns count from 1 and rows from 0 here, so column 2 of the top row starts at
                // (19, 0).
                int x0 = 19 * (col - 1), y0 = 19 * row;
                int water = 0;
                for (int y = y0; y < y0 + 17; ++y)
                    for (int x = x0; x < x0 + 17; ++x) water += pic.at(x, y) == 9;
                // All 289 pixels of a sea cell must be water. The grid lines between cells are not
                // looked at.
                EXPECT_EQ(water, 17 * 17) << "shape " << k << " covers sea cell (" << col << ", " << row + 1 << ")";
            }
        }
    }
}

// The placement of the islands, as the game runs it, on an empty board.
int PlaceIslandsOnEmptyBoard(const Bytes& data, unsigned seed, int& placedCells) {
    // A fixed seed gives the same run each time, so a failure can be repeated.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> random(0.0, 1.0);
    // Indexed by column, then row, both from 1. 0 is free and 9 is taken.
    int grid[17][21] = {};
    // Column 16 and row 20 are marked as taken and close the board on the right and at the bottom.
    // That leaves columns 1 to 15 and rows 1 to 19 for islands.
    for (int c = 0; c <= 16; ++c) grid[c][20] = 9;
    for (int r = 0; r <= 20; ++r) grid[16][r] = 9;
    bool used[15] = {};
    int total = 0, attempts = 0, tries = 0;
    placedCells = 0;
    while (total < 85) {
        // Gives up with -1 when a shape set cannot reach the budget, so the test fails instead of
        // hanging.
        if (++tries > 1000000) return -1;
        // Each draw counts, successful or not. After 100 of them the shapes from 5 on are released
        // for use again, while the first five stay used.
        if (++attempts > 100) {
            attempts = 0;
            for (int h = 5; h < 15; ++h) used[h] = false;
        }
        int h = static_cast<int>(random(gen) * 15);
        artc::ShapeRecord r = artc::ReadShapeRecord(data, h);
        // Refusing a shape that would lift the total above 88, together with the loop running
        // until 85, is what keeps the result within the budget.
        if (used[h] || r.cells + total > 88) continue;
        // A shape of width 3 gets a column from 1 to 13, so its right edge reaches column 15 at
        // most.
        int col = static_cast<int>((16 - r.width) * random(gen) + 1);
        int row = static_cast<int>((20 - r.height) * random(gen) + 1);
        // The whole box must be free, its sea cells included. Just the land cells are marked
        // afterwards, so a later box may still share the sea around an island.
        bool free = true;
        for (int c = col; c < col + r.width; ++c)
            for (int w = row; w < row + r.height; ++w) free = free && grid[c][w] == 0;
        if (!free) continue;
        used[h] = true;
        total += r.cells;
        for (int m = 0; m < 7; ++m) {
            for (int c : artc::MaskColumns(r.masks[static_cast<std::size_t>(m)])) {
                // The box was found free, so this can fail only if a mask has a cell outside its
                // box or names one twice.
                EXPECT_EQ(grid[col + c - 1][row + m], 0);
                grid[col + c - 1][row + m] = 9;
                // Counted from the masks, while total comes from the records' cell counts. The
                // caller compares the two.
                ++placedCells;
            }
        }
    }
    return total;
}

TEST_P(ShapeSet, PlacementAlwaysMeetsTheBudget) {
    Bytes data = DataOf(GetParam());
    ASSERT_GE(data.size(), 330u);
    for (unsigned seed : {1u, 2u, 3u, 17u, 99u, 2024u, 65535u, 123456u}) {
        int placed = 0;
        int total = PlaceIslandsOnEmptyBoard(data, seed, placed);
        // A run that gave up returns -1 and fails here.
        EXPECT_GE(total, 85) << "seed " << seed << (total < 0 ? ": never finished" : "");
        EXPECT_LE(total, 88) << "seed " << seed;
        EXPECT_EQ(placed, total) << "seed " << seed << ": cell counts differ from the cells marked";
    }
}

// Runs each ShapeSet test once for each file. GetParam returns the file name.
INSTANTIATE_TEST_SUITE_P(BothSets, ShapeSet, ::testing::Values("DRMVL.SH1", "DRMVL.SH2"));

}  // namespace
