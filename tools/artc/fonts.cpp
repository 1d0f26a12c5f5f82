// SPDX-License-Identifier: GPL-2.0-or-later
// Fonts: the glyph text form and DRMVL.FNT made of the seven fonts.
#include <algorithm>

#include "artc.h"
#include "text_lines.h"

namespace artc {

namespace {

using Glyph = std::array<std::uint8_t, GlyphBytes>;

// Glyphs the file leaves out stay all zero, which is blank. The flags in given tell such a glyph
// from one drawn blank, so that a repeated code is caught even when its first drawing had no ink.
struct Font {
    std::array<Glyph, 128> glyphs{};
    std::array<bool, 128> given{};
};

// Takes exactly GlyphBytes rows from the reader, which then stands just after the glyph. Each row
// becomes one byte with the leftmost pixel in the highest bit: "#.#....." sets 0x80 and 0x20,
// giving 0xA0.
Glyph ReadGlyphRows(TextLines& t, const std::string& subject) {
    Glyph g{};
    for (int r = 0; r < GlyphBytes; ++r) {
        if (t.atEnd()) Fail(t.file, subject, "the file ends before glyph row " + std::to_string(r + 1));
        const std::string& row = t.take();
        if (row.size() != 8) Fail(t.where(), subject, "glyph row " + std::to_string(r + 1) + " is not 8 characters");
        for (int x = 0; x < 8; ++x) {
            if (row[static_cast<std::size_t>(x)] == '#') {
                g[static_cast<std::size_t>(r)] |= static_cast<std::uint8_t>(0x80 >> x);
            } else if (row[static_cast<std::size_t>(x)] != '.') {
                Fail(t.where(), subject, "glyph rows hold only # (ink) and . (blank)");
            }
        }
    }
    return g;
}

// The name comes from the font table by way of the file name, and the first statement must repeat
// it, so a font saved under another font's name is refused. Glyphs may follow in any order, and
// not all 128 need be there.
Font ReadFont(const fs::path& path, const std::string& name) {
    TextLines t = ReadTextLines(path);
    Font font;
    std::string line;
    if (!t.takeStatement(line) || Words(line) != std::vector<std::string>{"font", name}) {
        Fail(t.where(), "font " + name, "the first line must be \"font " + name + "\"");
    }
    while (t.takeStatement(line)) {
        std::vector<std::string> w = Words(line);
        int code = -1;
        // The range test has to come before the code is used, as it indexes the 128-entry arrays
        // below.
        if (w.size() < 2 || w[0] != "glyph" || !ParseNumber(w[1], code) || code < 0 || code > 127) {
            Fail(t.where(), "font " + name, "expected \"glyph N\" with N from 0 to 127, found \"" + line + "\"");
        }
        const std::string subject = "font " + name + " glyph " + std::to_string(code);
        if (font.given[static_cast<std::size_t>(code)]) Fail(t.where(), subject, "given twice");
        // This consumes the glyph's rows, so the loop's next statement is the following "glyph"
        // line.
        font.glyphs[static_cast<std::size_t>(code)] = ReadGlyphRows(t, subject);
        font.given[static_cast<std::size_t>(code)] = true;
    }
    return font;
}

// ORs the rows together, so a bit is set when any row has ink in that column; the highest bit is
// column 0. Zero means a glyph without ink, which the callers use as their test for blank.
std::uint8_t InkColumns(const Glyph& g) {
    std::uint8_t columns = 0;
    for (std::uint8_t row : g) columns |= row;
    return columns;
}

int InkInColumn(const Glyph& g, int column) {
    int n = 0;
    // Column 0 is the highest bit, hence the reversed shift: column 2 is brought down to bit 0 by
    // shifting 5 places.
    for (std::uint8_t row : g) n += (row >> (7 - column)) & 1;
    return n;
}

// A triangle points right when its left edge is its broad side.
bool PointsRight(const Glyph& g, bool right) {
    std::uint8_t columns = InkColumns(g);
    // A blank glyph points nowhere. Leaving here also guarantees that the two loops below meet a
    // set bit and stop.
    if (columns == 0) return false;
    int first = 0, last = 7;
    while (!(columns & (0x80 >> first))) ++first;
    while (!(columns & (0x80 >> last))) --last;
    // With ink in a single column, the broad side and the tip would be the same column.
    if (first == last) return false;
    // The flag picks which edge must be the broad one, so the same test serves both triangles.
    // With 7 pixels in the first ink column and 1 in the last, the glyph passes for right (7 > 1)
    // and fails for left (1 > 7). Equal edges fail both ways.
    int broad = InkInColumn(g, right ? first : last);
    int tip = InkInColumn(g, right ? last : first);
    return broad > tip;
}

// First and last ink column of a set of column bits, or false if empty.
bool InkSpan(std::uint8_t columns, int& first, int& last) {
    // On false, first and last keep their old values, so callers must test the result before using
    // them.
    if (columns == 0) return false;
    first = 0;
    last = 7;
    while (!(columns & (0x80 >> first))) ++first;
    while (!(columns & (0x80 >> last))) --last;
    return true;
}

// Running text is read at a 6-pixel pitch, so the printable glyphs share one
// band of 5 columns. The triangles sit beside the lines of the arrow buttons
// (the left one against its right edge), so each glyph only has to be 5
// columns wide on its own.
void CheckThinFont(const Font& font, const std::string& file) {
    int first = 0, last = 0;
    for (int code = 0; code < 128; ++code) {
        // The span counts both end columns: ink from column 1 to 5 is 5 wide and passes, 1 to 6 is
        // 6 wide and fails. Blank glyphs are skipped, since InkSpan returns false for them.
        if (InkSpan(InkColumns(font.glyphs[static_cast<std::size_t>(code)]), first, last) && last - first + 1 > ThinInkColumns) {
            Fail(file, "font THIN8X8 glyph " + std::to_string(code),
                 "ink spans columns " + std::to_string(first) + " to " + std::to_string(last) + ", more than 5");
        }
    }
    // Each glyph being narrow is not enough. One with ink in columns 0 to 2 and another in 5 to 7
    // both pass the loop above, but together they spread over 8 columns and fail here.
    std::uint8_t printable = 0;
    for (int code = 32; code <= 126; ++code) printable |= InkColumns(font.glyphs[static_cast<std::size_t>(code)]);
    if (InkSpan(printable, first, last) && last - first + 1 > ThinInkColumns) {
        Fail(file, "font THIN8X8", "the printable characters spread over columns " + std::to_string(first) + " to " +
                                       std::to_string(last) + "; they must share 5 columns to read at a 6-pixel pitch");
    }
    // PointsRight is false for a blank glyph, so a thin font file that leaves out either triangle
    // is refused too.
    if (!PointsRight(font.glyphs[TriangleRight], true)) Fail(file, "font THIN8X8 glyph 16", "must be a triangle pointing right");
    if (!PointsRight(font.glyphs[TriangleLeft], false)) Fail(file, "font THIN8X8 glyph 17", "must be a triangle pointing left");
}

}  // namespace

Bytes BuildFontFile(const fs::path& fontsDir) {
    // Starting from zeros gives a missing font blank glyphs. Its block is still kept, so the fonts
    // after it do not move.
    Bytes data(FontFileBytes, 0);
    for (int f = 0; f < FontCount; ++f) {
        const std::string name = FontNames[static_cast<std::size_t>(f)];
        const fs::path path = fontsDir / (name + ".txt");
        if (!fs::exists(path)) {
            Warn("font " + name + " is missing (" + path.string() + "): its glyphs are blank");
            continue;
        }
        Font font = ReadFont(path, name);
        if (f == Thin8x8) CheckThinFont(font, path.string());
        int blank = 0;
        // Starts at 33 because the space, 32, is rightly blank. Missing ink only warns, so a font
        // can be built while it is still being drawn.
        for (int code = 33; code <= 126; ++code) {
            if (InkColumns(font.glyphs[static_cast<std::size_t>(code)]) == 0) ++blank;
        }
        if (blank > 0) Warn("font " + name + ": " + std::to_string(blank) + " printable characters have no ink yet");
        for (int code = 0; code < 128; ++code) {
            const Glyph& g = font.glyphs[static_cast<std::size_t>(code)];
            // The position depends only on the font's index and the character code, never on the
            // order of glyphs in the text: code 65 of font 2 starts at 2 * FontBytes + 65 *
            // GlyphBytes.
            std::copy(g.begin(), g.end(), data.begin() + f * FontBytes + code * GlyphBytes);
        }
    }
    return data;
}

}  // namespace artc
