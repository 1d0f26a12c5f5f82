// SPDX-License-Identifier: GPL-2.0-or-later
// The draw family against a model of what each member must paint: the glyph
// rows of its source, widened or not, on one or two lines, spread by its row
// step, cut at the screen edge, and nothing else.
#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "platform/pc/rom_fonts.h"
#include "text_test_support.h"

namespace {

// Code 1 of FontBank font 0: every row different and lopsided, so a flipped,
// shifted or repeated row shows.
const std::vector<std::uint8_t> PatternRows = {0x80, 0x40, 0xC0, 0x20, 0xA0, 0x60, 0xE0, 0x10,
                                               0x90, 0x50, 0xD0, 0x30, 0xB0, 0x70, 0xF1, 0x01};

// A 16 x 24 table holding codes 0 and 1; code 1 is a lopsided pattern.
std::uint16_t BigPatternRow(int row) {
    // One bit walks to the right and starts again at row 16, where the 0x0FF0 band tells the lower
    // rows from the upper ones. Bit 0 on odd rows and bit 8 on even rows put ink in both bytes at
    // many rows, so swapped bytes show. Row 1 is 0x4001 and row 17 is 0x4FF1.
    return static_cast<std::uint16_t>((0x8000u >> (row % 16)) | (row & 1 ? 0x0001u : 0x0100u) | (row >= 16 ? 0x0FF0u : 0));
}
std::array<std::uint8_t, 96> MakeBigTable() {
    std::array<std::uint8_t, 96> table{};
    for (int row = 0; row < 24; ++row) {
        // Code 1 starts at byte 48, after the 24 two-byte rows of code 0, which stay blank. The
        // low byte goes first: row 1, 0x4001, is stored as 0x01 at byte 50 and 0x40 at byte 51.
        table[48 + 2 * row] = static_cast<std::uint8_t>(BigPatternRow(row) & 0xFF);
        table[48 + 2 * row + 1] = static_cast<std::uint8_t>(BigPatternRow(row) >> 8);
    }
    return table;
}
const std::array<std::uint8_t, 96> BigTable = MakeBigTable();

using DrawCall = void (*)(const std::string&, int&, int&, int, int, int);

// Looked up at each call, so the drawing uses the bank as the current test has set it up.
FontRef BankFont() { return gs.FontBank.data(); }

// What the model needs to know of one draw function. The painted cell is sourceWidth * widen
// pixels wide, and source row r begins rowStep * r lines below the top. When linesPerRow is less
// than rowStep, the lines left over must stay unpainted.
struct Member {
    const char* name;
    DrawCall draw;
    unsigned char code;  // the glyph the model test draws
    int rows;
    int sourceWidth;  // 8, or 16 for the big glyphs
    int widen;        // 2 when each bit is painted twice
    int linesPerRow;
    int rowStep;
    std::uint16_t (*row)(unsigned char code, int row);
};

// The model knows code 1 only, the one glyph the fixture puts in the bank; the row functions that
// read the ROM tables work for any code.
std::uint16_t BankRow(unsigned char code, int row) { return code == 1 ? PatternRows[row] : 0; }
std::uint16_t Rom14Row(unsigned char code, int row) { return RomFont8x14[14 * code + row]; }
std::uint16_t Rom8Row(unsigned char code, int row) { return RomFont8x8[8 * code + row]; }
std::uint16_t BigRow(unsigned char code, int row) { return code == 1 ? BigPatternRow(row) : 0; }

// The lambdas capture nothing, which lets them convert to the plain DrawCall pointer; they supply
// the font argument that the ROM functions do not take. DrawText must stay first, since the shadow
// test takes Members[0] as its model.
const Member Members[] = {
    {"DrawText", [](const std::string& t, int& x, int& y, int dx, int dy, int c) { DrawText(BankFont(), t, x, y, dx, dy, c); },
     1, 16, 8, 1, 1, 1, BankRow},
    {"DrawTextTall",
     [](const std::string& t, int& x, int& y, int dx, int dy, int c) { DrawTextTall(BankFont(), t, x, y, dx, dy, c); }, 1,
     16, 8, 1, 2, 2, BankRow},
    {"DrawTextWide",
     [](const std::string& t, int& x, int& y, int dx, int dy, int c) { DrawTextWide(BankFont(), t, x, y, dx, dy, c); }, 1,
     16, 8, 2, 1, 1, BankRow},
    {"DrawTextWideInterlaced",
     [](const std::string& t, int& x, int& y, int dx, int dy, int c) {
         DrawTextWideInterlaced(BankFont(), t, x, y, dx, dy, c);
     },
     1, 16, 8, 2, 1, 2, BankRow},
    {"DrawRom14Text", DrawRom14Text, 'R', 14, 8, 1, 1, 1, Rom14Row},
    {"DrawRom14TextTall", DrawRom14TextTall, 'R', 14, 8, 1, 2, 2, Rom14Row},
    {"DrawRom14TextWide", DrawRom14TextWide, 'R', 14, 8, 2, 1, 1, Rom14Row},
    {"DrawRom14TextWideInterlaced", DrawRom14TextWideInterlaced, 'R', 14, 8, 2, 1, 2, Rom14Row},
    {"DrawRom14TextWideInterlaced3", DrawRom14TextWideInterlaced3, 'R', 14, 8, 2, 1, 3, Rom14Row},
    {"DrawRom8Text", DrawRom8Text, 'R', 8, 8, 1, 1, 1, Rom8Row},
    {"DrawRom8TextTall", DrawRom8TextTall, 'R', 8, 8, 1, 2, 2, Rom8Row},
    {"DrawRom8TextWideTall", DrawRom8TextWideTall, 'R', 8, 8, 2, 2, 2, Rom8Row},
    {"DrawBigText",
     [](const std::string& t, int& x, int& y, int dx, int dy, int c) { DrawBigText(BigTable.data(), t, x, y, dx, dy, c); },
     1, 24, 16, 1, 1, 1, BigRow},
};

// Whether the member's cell has ink at (cx, cy) relative to its top-left corner.
bool ModelInk(const Member& m, unsigned char code, int cx, int cy) {
    const int width = m.sourceWidth * m.widen;
    // Negative offsets are turned away before the divisions, which round towards zero: with widen
    // 2, cx -1 would otherwise count as column 0.
    if (cx < 0 || cx >= width || cy < 0) return false;
    const int row = cy / m.rowStep;
    if (row >= m.rows || cy % m.rowStep >= m.linesPerRow) return false;
    // Undoes the widening, then counts bits from the left. For DrawTextWideInterlaced at (2, 2),
    // row is 1 and bit is 7 - 2 / 2 = 6, which is set in 0x40, so there is ink. At (2, 3) the line
    // is the gap below row 1, and the check above has already answered no.
    const int bit = m.sourceWidth - 1 - cx / m.widen;
    return (m.row(code, row) >> bit) & 1;
}

std::set<std::pair<int, int>> ModelPixels(const Member& m, unsigned char code, int x, int y) {
    std::set<std::pair<int, int>> pixels;
    // Clipping is done pixel by pixel after the cell is worked out, so a cell at x -5 loses its
    // columns 0 to 4 and the rest keep their places.
    for (int cy = 0; cy < m.rows * m.rowStep; ++cy)
        for (int cx = 0; cx < m.sourceWidth * m.widen; ++cx)
            if (ModelInk(m, code, cx, cy) && x + cx >= 0 && x + cx < ScreenWidth && y + cy >= 0 && y + cy < ScreenHeight)
                pixels.emplace(x + cx, y + cy);
    return pixels;
}

class DrawFamily : public TextTest, public ::testing::WithParamInterface<Member> {
protected:
    void SetUp() override {
        TextTest::SetUp();
        // Set after the base class has done its part, so the pattern is in place whatever that
        // leaves in the bank.
        SetGlyph(0, 1, PatternRows);
    }
};

TEST_P(DrawFamily, PaintsExactlyTheModelGlyphClippedAtTheEdges) {
    const Member& m = GetParam();
    // Byte-aligned and shifted positions, the last whole cell at the right
    // edge, and cells crossing each of the four edges and the corners.
    const std::pair<int, int> positions[] = {{96, 40},  {101, 37},  {103, 200}, {632, 100}, {624, 120}, {-5, 60},
                                             {636, 60}, {200, -9},  {200, 470}, {-3, -7},   {635, 466}, {-20, 10}};
    // 632 is the last whole cell for glyphs 8 wide and 624 for those 16 wide, so 632 also cuts the
    // wide ones in half. At x -20 the widest cell ends at -5, and the expected set is empty.
    for (auto [x, y] : positions) {
        FillBox(0, 0, ScreenWidth - 1, ScreenHeight - 1, 0);
        // The draw functions move the position they are given, so they get copies and x and y stay
        // as the model's origin.
        int px = x, py = y;
        m.draw(std::string(1, static_cast<char>(m.code)), px, py, 0, 0, 13);
        const auto painted = Painted();
        const std::set<std::pair<int, int>> got(painted.begin(), painted.end());
        // The sets settle where ink lies, missing or extra; the loop after it settles the colour.
        EXPECT_EQ(got, ModelPixels(m, m.code, x, y)) << m.name << " at " << x << "," << y;
        for (auto [gx, gy] : painted) ASSERT_EQ(Pixel(gx, gy), 13) << m.name;
    }
}

TEST_P(DrawFamily, EmptyTextDrawsNothingAndKeepsThePosition) {
    const Member& m = GetParam();
    // A background other than 0 lets stray pixels of colour 0 show too.
    FillBox(0, 0, ScreenWidth - 1, ScreenHeight - 1, 5);
    int x = 50, y = 60;
    m.draw("", x, y, 8, 3, 14);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 60);
    EXPECT_TRUE(Painted(5).empty()) << m.name;
}

TEST_P(DrawFamily, StepsThePositionPerCharacter) {
    const Member& m = GetParam();
    const std::string text(3, static_cast<char>(m.code));
    int x = 300, y = 200;
    m.draw(text, x, y, -7, 11, 14);
    EXPECT_EQ(x, 300 - 3 * 7) << m.name;
    EXPECT_EQ(y, 200 + 3 * 11) << m.name;
    // Each character lands at its own step: the third glyph's ink is there.
    for (auto [gx, gy] : ModelPixels(m, m.code, 300 - 2 * 7, 200 + 2 * 11)) ASSERT_EQ(Pixel(gx, gy), 14) << m.name;
}

INSTANTIATE_TEST_SUITE_P(Members, DrawFamily, ::testing::ValuesIn(Members),
                         [](const ::testing::TestParamInfo<Member>& info) { return std::string(info.param.name); });

// ---- Transparency -------------------------------------------------------------

TEST_F(TextTest, OverlappingPitchKeepsEarlierInk) {
    // Ink in the first and last column only: at pitch 6 the second glyph's
    // blank column 1 lies over the first glyph's column 7.
    SetGlyph(0, 2, std::vector<std::uint8_t>(16, 0x81));
    int x = 200, y = 100;
    // The glyphs start at 200 and 206, so their ink falls on columns 200, 207, 206 and 213. Column
    // 207 survives only if blank bits leave the screen alone.
    DrawText(Font(0), "\x02\x02", x, y, 6, 0, 12);
    for (int line = 100; line < 116; ++line) {
        EXPECT_EQ(Pixel(200, line), 12);
        EXPECT_EQ(Pixel(207, line), 12) << "erased by the next glyph, line " << line;
        EXPECT_EQ(Pixel(206, line), 12);
        EXPECT_EQ(Pixel(213, line), 12);
        EXPECT_EQ(Pixel(201, line), 0);
    }
}

TEST_F(TextTest, ThreePassShadowPaintsOnlyEachPassesInk) {
    SetGlyph(0, 1, PatternRows);
    FillBox(0, 0, ScreenWidth - 1, ScreenHeight - 1, 3);
    const std::string text = "\x01\x01";
    const int x = 301, y = 77;
    const std::pair<int, int> passes[] = {{2, 1}, {1, 9}, {0, 14}};  // offset, colour
    for (auto [offset, colour] : passes) {
        int px = x + offset, py = y + offset;
        DrawText(Font(0), text, px, py, 8, 0, colour);
    }
    const Member& m = Members[0];
    // The window reaches two pixels beyond the text at the left and top, and past the furthest
    // shadow at the right and bottom, so spill shows.
    for (int sy = y - 2; sy < y + 20; ++sy) {
        for (int sx = x - 2; sx < x + 20; ++sx) {
            int expected = 3;
            for (auto [offset, colour] : passes)
                for (int glyph = 0; glyph < 2; ++glyph)
                    if (ModelInk(m, 1, sx - x - offset - 8 * glyph, sy - y - offset)) expected = colour;
            ASSERT_EQ(Pixel(sx, sy), expected) << sx << "," << sy;
        }
    }
}

TEST_F(TextTest, WideInterlacedLeavesEveryOtherLineAsItWas) {
    SetGlyph(0, 1, std::vector<std::uint8_t>(16, 0xFF));
    FillBox(100, 100, 200, 200, 4);
    int x = 120, y = 120;
    DrawTextWideInterlaced(Font(0), "\x01", x, y, 16, 0, 14);
    // Sixteen solid rows spread over 32 lines: the even lines are painted and the odd ones keep
    // the 4 of the fill.
    for (int line = 0; line < 32; ++line)
        for (int column = 0; column < 16; ++column)
            ASSERT_EQ(Pixel(120 + column, 120 + line), line % 2 == 0 ? 14 : 4) << column << "," << line;
}

TEST_F(TextTest, ColourUsesItsFourLowBits) {
    SetGlyph(0, 1, std::vector<std::uint8_t>(16, 0xFF));
    int x = 10, y = 10;
    // 25 is 11001 in binary, and its low four bits are 1001, which is 9.
    DrawText(Font(0), "\x01", x, y, 8, 0, 16 + 9);
    EXPECT_EQ(Pixel(10, 10), 9);
}

// ---- Glyph addressing ------------------------------------------------------------

TEST_F(TextTest, BigTextRowsAreLittleEndianWordsWithBit15Leftmost) {
    std::array<std::uint8_t, 96> table{};
    struct Row {
        std::uint8_t first, second;
        std::vector<int> inkColumns;
    };
    const Row rows[] = {
        {0x01, 0x80, {0, 15}},  // word 0x8001
        {0x00, 0x01, {7}},      // bit 8
        {0x80, 0x00, {8}},      // bit 7
        {0x0F, 0xF0, {0, 1, 2, 3, 12, 13, 14, 15}},
    };
    for (int r = 0; r < 4; ++r) {
        // The bytes go in as they lie in memory, low one first: 0x0F then 0xF0 is the word 0xF00F,
        // with ink in columns 0 to 3 and 12 to 15.
        table[48 + 2 * r] = rows[r].first;
        table[48 + 2 * r + 1] = rows[r].second;
    }
    int x = 40, y = 30;
    DrawBigText(table.data(), "\x01", x, y, 16, 0, 11);
    for (int r = 0; r < 4; ++r)
        for (int column = 0; column < 16; ++column) {
            const bool ink = std::count(rows[r].inkColumns.begin(), rows[r].inkColumns.end(), column) > 0;
            EXPECT_EQ(Pixel(40 + column, 30 + r), ink ? 11 : 0) << "row " << r << " column " << column;
        }
}

TEST_F(TextTest, HighCodesOfABankFontReadTheNextFont) {
    SetGlyph(1, 0, std::vector<std::uint8_t>(16, 0xF0));  // SANSERIF code 0
    SelectFont("TALLCAPS");
    int x = 0, y = 0;
    // The character must be taken as the unsigned value 128: read as a signed -128 it would point
    // before the font instead of at the start of the next.
    DrawText(gs.currentFont, "\x80", x, y, 8, 0, 7);  // 16 x 128 = 2,048
    EXPECT_EQ(Pixel(0, 0), 7);
    EXPECT_EQ(Pixel(3, 15), 7);
    EXPECT_EQ(Pixel(4, 0), 0);
}

TEST_F(TextTest, GlyphsPastTheEndOfFontBankAreBlank) {
    gs.FontBank.fill(0xFF);
    gs.leftScreenSave.fill(0xFF);  // what lies beyond, were it read
    // Only rows 0 to 7 of code 0 lie within the bank here; its other rows and the whole of code 1
    // fall past the end.
    FontRef nearEnd = gs.FontBank.data() + FontBankBytes - 8;
    int x = 50, y = 50;
    // The length is given because a string made from the bare literal would end at its leading
    // zero and be empty.
    DrawText(nearEnd, std::string("\x00\x01", 2), x, y, 8, 0, 6);
    for (int line = 0; line < 16; ++line) {
        EXPECT_EQ(Pixel(50, 50 + line), line < 8 ? 6 : 0) << line;
        EXPECT_EQ(Pixel(58, 50 + line), 0) << line;
    }
}

// ---- Fonts -------------------------------------------------------------------------

TEST(DoubleBits, CopiesEachLowBitToTwoNeighbours) {
    // Bits 8 and up are dropped: 0x1234 counts as 0x34, 00110100, which doubles to 0x0F30.
    const std::pair<std::uint16_t, std::uint16_t> cases[] = {
        {0x00, 0x0000}, {0x01, 0x0003}, {0x80, 0xC000}, {0xFF, 0xFFFF},
        {0xA5, 0xCC33}, {0x100, 0x0000}, {0x1234, 0x0F30}, {0x0F, 0x00FF},
    };
    for (auto [value, doubled] : cases) EXPECT_EQ(DoubleBits(value), doubled) << std::hex << value;
}

TEST_F(TextTest, SelectFontPointsAtTheNamedFont) {
    for (int index = 0; index < FontCount; ++index) {
        // Moves currentFont off the bank before each choice, so a selection that did nothing
        // cannot pass on the pointer left by the last one.
        LocateRomFonts();
        SelectFont(FontNames[index]);
        EXPECT_EQ(gs.currentFont, gs.FontBank.data() + 2048 * index) << FontNames[index];
    }
    const char* expectedOrder[] = {"TALLCAPS", "SANSERIF", "THIN8X8", "DELUX", "THICK", "BOLD", "SCRIPT"};
    for (int index = 0; index < FontCount; ++index) EXPECT_STREQ(FontNames[index], expectedOrder[index]);
}

TEST_F(TextTest, SelectFontIgnoresUnknownNames) {
    // BOLD is not the first font, so falling back to the start of the bank would change the
    // pointer and show. The names below differ from real ones by case, spaces, a missing or an
    // added character: only an exact match may select.
    SelectFont("BOLD");
    const FontRef before = gs.currentFont;
    for (const char* name : {"thick", "Thick", "", "THICK ", " THICK", "BOLDX", "SCRIP", "TALLCAPS\n"}) {
        SelectFont(name);
        EXPECT_EQ(gs.currentFont, before) << '"' << name << '"';
    }
}

TEST_F(TextTest, LocateRomFontsPointsAtTheBuiltInSets) {
    // Points currentFont into the bank first, so the check below proves that LocateRomFonts moved
    // it.
    SelectFont("THICK");
    LocateRomFonts();
    EXPECT_EQ(gs.currentFont, RomFont8x16);
    EXPECT_EQ(Rom14Font(), RomFont8x14);
    EXPECT_EQ(Rom8Font(), RomFont8x8);
}

}  // namespace
