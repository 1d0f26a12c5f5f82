// SPDX-License-Identifier: GPL-2.0-or-later
// The bitmap text renderer. Every member of the draw family walks the text
// the same way; they differ in where a glyph row comes from and in how one
// source row lands on the screen (widened, on two lines, or spread out).
#include "text/text.h"

#include <functional>

#include "core/game_state.h"
#include "platform/machine.h"
#include "platform/pc/rom_fonts.h"

namespace {

FontRef rom14Font = RomFont8x14;

// One glyph source: a table and how to read row r of code k from it, as a
// pattern of `width` pixels with the leftmost in the top bit.
using RowReader = std::uint16_t (*)(const std::uint8_t* table, unsigned code, int row);

struct GlyphSource {
    const std::uint8_t* table;
    RowReader readRow;
    int rows;
    int width;
};

// How one source row is put on the screen.
struct CellShape {
    bool widen;       // each bit twice (DoubleBits)
    int linesPerRow;  // 1, or 2 for the tall forms
    int rowStep;      // lines from one source row to the next
};

std::uint16_t Font16Row(const std::uint8_t* table, unsigned code, int row) {
    if (table == nullptr) return 0;
    return FontByte(table, 16 * code + static_cast<unsigned>(row));
}

std::uint16_t Rom14Row(const std::uint8_t* table, unsigned code, int row) {
    return table[14 * code + static_cast<unsigned>(row)];
}

std::uint16_t Rom8Row(const std::uint8_t* table, unsigned code, int row) {
    return table[8 * code + static_cast<unsigned>(row)];
}

// Rows of the 16 x 24 glyphs are little-endian words, bit 15 leftmost.
std::uint16_t BigRow(const std::uint8_t* table, unsigned code, int row) {
    if (table == nullptr) return 0;
    const std::uint8_t* at = table + 48 * code + 2 * static_cast<unsigned>(row);
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

// Paints the set bits of a row pattern, leftmost pixel at px; pixels off the
// screen are skipped one by one.
void PaintRow(int px, int py, std::uint16_t bits, int width, int colour) {
    if (py < 0 || py >= ScreenHeight) return;
    for (int i = 0; i < width; ++i) {
        if (!(bits & (1u << (width - 1 - i)))) continue;
        const int sx = px + i;
        if (sx >= 0 && sx < ScreenWidth) SetPixel(sx, py, colour);
    }
}

void DrawGlyph(const GlyphSource& source, const CellShape& shape, unsigned code, int x, int y, int colour) {
    const int width = shape.widen ? 2 * source.width : source.width;
    for (int row = 0; row < source.rows; ++row) {
        std::uint16_t bits = source.readRow(source.table, code, row);
        if (shape.widen) bits = DoubleBits(bits);
        if (bits == 0) continue;
        const int line = y + row * shape.rowStep;
        for (int copy = 0; copy < shape.linesPerRow; ++copy) PaintRow(x, line + copy, bits, width, colour);
    }
}

// The common walk: one glyph per byte of text, stepping (dx, dy).
void DrawRun(const GlyphSource& source, const CellShape& shape, const std::string& text, int& x, int& y, int dx,
             int dy, int colour) {
    int penX = x;
    int penY = y;
    const int ink = colour & 0x0F;  // the adapter takes four colour bits
    for (unsigned char code : text) {
        DrawGlyph(source, shape, code, penX, penY, ink);
        penX += dx;
        penY += dy;
    }
    x = penX;
    y = penY;
}

constexpr CellShape Normal{false, 1, 1};
constexpr CellShape Tall{false, 2, 2};
constexpr CellShape Wide{true, 1, 1};
constexpr CellShape WideInterlaced{true, 1, 2};
constexpr CellShape WideInterlaced3{true, 1, 3};
constexpr CellShape WideTall{true, 2, 2};

GlyphSource Font16(FontRef font) { return {font, Font16Row, 16, 8}; }
GlyphSource Rom14() { return {rom14Font, Rom14Row, 14, 8}; }
GlyphSource Rom8() { return {RomFont8x8, Rom8Row, 8, 8}; }

}  // namespace

std::uint8_t FontByte(FontRef font, std::size_t offset) {
    const std::uint8_t* bankStart = gs.FontBank.data();
    const std::uint8_t* bankEnd = bankStart + gs.FontBank.size();
    std::less_equal<const std::uint8_t*> atOrBefore;
    if (atOrBefore(bankStart, font) && !atOrBefore(bankEnd, font)) {
        const std::size_t fontAt = static_cast<std::size_t>(font - bankStart);
        if (offset >= gs.FontBank.size() - fontAt) return 0;
    }
    return font[offset];
}

void SelectFont(const std::string& name) {
    for (int index = 0; index < FontCount; ++index) {
        if (name == FontNames[index]) {
            gs.currentFont = gs.FontBank.data() + FontBytes * index;
            return;
        }
    }
}

void LocateRomFonts() {
    gs.currentFont = RomFont8x16;
    rom14Font = RomFont8x14;
}

FontRef Rom14Font() { return rom14Font; }
FontRef Rom8Font() { return RomFont8x8; }

std::uint16_t DoubleBits(std::uint16_t value) {
    std::uint16_t doubled = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (value & (1u << bit)) doubled = static_cast<std::uint16_t>(doubled | 3u << (2 * bit));
    return doubled;
}

void DrawText(FontRef font, const std::string& text, int& x, int& y, int dx, int dy, int colour) {
    DrawRun(Font16(font), Normal, text, x, y, dx, dy, colour);
}

void DrawTextTall(FontRef font, const std::string& text, int& x, int& y, int dx, int dy, int colour) {
    DrawRun(Font16(font), Tall, text, x, y, dx, dy, colour);
}

void DrawTextWide(FontRef font, const std::string& text, int& x, int& y, int dx, int dy, int colour) {
    DrawRun(Font16(font), Wide, text, x, y, dx, dy, colour);
}

void DrawTextWideInterlaced(FontRef font, const std::string& text, int& x, int& y, int dx, int dy, int colour) {
    DrawRun(Font16(font), WideInterlaced, text, x, y, dx, dy, colour);
}

void DrawRom14Text(const std::string& text, int& x, int& y, int dx, int dy, int colour) {
    DrawRun(Rom14(), Normal, text, x, y, dx, dy, colour);
}

void DrawRom14TextTall(const std::string& text, int& x, int& y, int dx, int dy, int colour) {
    DrawRun(Rom14(), Tall, text, x, y, dx, dy, colour);
}

void DrawRom14TextWide(const std::string& text, int& x, int& y, int dx, int dy, int colour) {
    DrawRun(Rom14(), Wide, text, x, y, dx, dy, colour);
}

void DrawRom14TextWideInterlaced(const std::string& text, int& x, int& y, int dx, int dy, int colour) {
    DrawRun(Rom14(), WideInterlaced, text, x, y, dx, dy, colour);
}

void DrawRom14TextWideInterlaced3(const std::string& text, int& x, int& y, int dx, int dy, int colour) {
    DrawRun(Rom14(), WideInterlaced3, text, x, y, dx, dy, colour);
}

void DrawRom8Text(const std::string& text, int& x, int& y, int dx, int dy, int colour) {
    DrawRun(Rom8(), Normal, text, x, y, dx, dy, colour);
}

void DrawRom8TextTall(const std::string& text, int& x, int& y, int dx, int dy, int colour) {
    DrawRun(Rom8(), Tall, text, x, y, dx, dy, colour);
}

void DrawRom8TextWideTall(const std::string& text, int& x, int& y, int dx, int dy, int colour) {
    DrawRun(Rom8(), WideTall, text, x, y, dx, dy, colour);
}

void DrawBigText(const std::uint8_t* table, const std::string& text, int& x, int& y, int dx, int dy, int colour) {
    DrawRun(GlyphSource{table, BigRow, 24, 16}, Normal, text, x, y, dx, dy, colour);
}
