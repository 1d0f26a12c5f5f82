// SPDX-License-Identifier: GPL-2.0-or-later
// The built-in code page 437 sets: the glyphs the game relies on sit at their
// codes in all three sizes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/pc/rom_fonts.h"

namespace {

// The rows field is both the glyph height and the stride in bytes: row r of a code is the byte at
// code * rows + r, with bit 7 leftmost. A value that did not match its table would misplace the
// glyphs after code 0. In the 8x14 set, code 65 starts at byte 910.
struct RomSet {
    const char* name;
    const std::uint8_t* table;
    int rows;
};
const RomSet Sets[] = {{"8x16", RomFont8x16, 16}, {"8x14", RomFont8x14, 14}, {"8x8", RomFont8x8, 8}};

int InkIn(const RomSet& set, int code) {
    int ink = 0;
    for (int r = 0; r < set.rows; ++r)
        for (int bit = 0; bit < 8; ++bit) ink += (set.table[code * set.rows + r] >> bit) & 1;
    return ink;
}

// Ink pixels in pixel column `column` (0 leftmost) of a glyph.
int InkInColumn(const RomSet& set, int code, int column) {
    int ink = 0;
    for (int r = 0; r < set.rows; ++r) ink += (set.table[code * set.rows + r] >> (7 - column)) & 1;
    return ink;
}

// Gives -1 for a glyph without ink, as LastInkColumn does. InkInColumn then shifts the byte by 8
// and counts 0, so a blank triangle compares 0 with 0 and fails the strict comparisons below.
int FirstInkColumn(const RomSet& set, int code) {
    for (int c = 0; c < 8; ++c)
        if (InkInColumn(set, code, c)) return c;
    return -1;
}
int LastInkColumn(const RomSet& set, int code) {
    for (int c = 7; c >= 0; --c)
        if (InkInColumn(set, code, c)) return c;
    return -1;
}

class RomFonts : public ::testing::TestWithParam<RomSet> {};

TEST_P(RomFonts, BlankCodesHaveNoInk) {
    EXPECT_EQ(InkIn(GetParam(), 0), 0);
    EXPECT_EQ(InkIn(GetParam(), 32), 0);
}

TEST_P(RomFonts, FullBlockIsAllInk) {
    const RomSet& set = GetParam();
    for (int r = 0; r < set.rows; ++r) EXPECT_EQ(set.table[219 * set.rows + r], 0xFF) << "row " << r;
}

TEST_P(RomFonts, EveryVisibleCodeHasInk) {
    const RomSet& set = GetParam();
    for (int code = 1; code < 256; ++code) {
        if (code == 32 || code == 255) continue;  // blank and no-break space
        EXPECT_GT(InkIn(set, code), 0) << set.name << " code " << code;
    }
}

TEST_P(RomFonts, CheckMarkIsAGlyphOfItsOwn) {
    const RomSet& set = GetParam();
    EXPECT_GT(InkIn(set, 251), 0);
    // The braces give the list a single element type, since 219 is an int and the letters are
    // chars. The strings are built with an explicit length, so blank rows, which are zero bytes,
    // do not cut the comparison short.
    for (int other : {int{'V'}, int{'v'}, int{'?'}, 219})
        EXPECT_NE(std::string(reinterpret_cast<const char*>(set.table + 251 * set.rows), set.rows),
                  std::string(reinterpret_cast<const char*>(set.table + other * set.rows), set.rows))
            << "251 looks like " << other;
}

TEST_P(RomFonts, TrianglesPointRightAndLeft) {
    const RomSet& set = GetParam();
    // 16 has its broad side on the left and its tip on the right; 17 mirrors it.
    const int right = 16, left = 17;
    // The outermost inked columns are compared, not columns 0 and 7, so blank margins in a glyph
    // do not matter.
    EXPECT_GT(InkInColumn(set, right, FirstInkColumn(set, right)), InkInColumn(set, right, LastInkColumn(set, right)));
    EXPECT_LT(InkInColumn(set, left, FirstInkColumn(set, left)), InkInColumn(set, left, LastInkColumn(set, left)));
}

TEST_P(RomFonts, LettersAreDistinct) {
    const RomSet& set = GetParam();
    // Starting b after a compares each of the 325 pairs once.
    for (int a = 'A'; a <= 'Z'; ++a)
        for (int b = a + 1; b <= 'Z'; ++b)
            EXPECT_NE(std::string(reinterpret_cast<const char*>(set.table + a * set.rows), set.rows),
                      std::string(reinterpret_cast<const char*>(set.table + b * set.rows), set.rows))
                << static_cast<char>(a) << " and " << static_cast<char>(b);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RomFonts, ::testing::ValuesIn(Sets),
                         [](const ::testing::TestParamInfo<RomSet>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names; "8x16" gives "Rom8x16".
                             return "Rom" + std::string(info.param.name);
                         });

}  // namespace
