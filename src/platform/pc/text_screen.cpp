// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pc/text_screen.h"

#include <algorithm>

#include "platform/pc/pc_machine.h"
#include "platform/pc/rom_fonts.h"

namespace TextScreen {

namespace {

// Keeps a grid of character cells in the machine's own Screen record and turns it into palette
// indices on request. Text() fetches that record for each function, so nothing is stored here.
// Print writes at the cursor in the current colours and advances it; Print and Clear bump the
// revision that tells a reader to call Render again.
Screen& Text() { return TheMachine().text; }

// No range check: At clamps first, and Print relies on the cursor staying on the screen. Row 2,
// column 1 is cell 80.
Cell& CellAt(int row, int column) {
    return Text().cells[static_cast<std::size_t>((row - 1) * Columns + (column - 1))];
}

std::uint8_t Attribute() {
    const Screen& text = Text();
    return static_cast<std::uint8_t>((text.background & 7) << 4 | (text.foreground & 15));
}

// Leaves the cursor and the revision to Print. The forward copy is sound because the destination
// lies before the source.
void ScrollUp() {
    auto& cells = Text().cells;
    std::copy(cells.begin() + Columns, cells.end(), cells.begin());
    Cell blank;
    blank.attribute = Attribute();
    std::fill(cells.end() - Columns, cells.end(), blank);
}

}  // namespace

const Cell& At(int row, int column) {
    row = std::clamp(row, 1, Rows);
    column = std::clamp(column, 1, Columns);
    return CellAt(row, column);
}

int CursorRow() { return Text().cursorRow; }
int CursorColumn() { return Text().cursorColumn; }
int Foreground() { return Text().foreground; }
int Background() { return Text().background; }
std::uint64_t Revision() { return Text().revision; }

void Reset() {
    Text().foreground = 7;
    Text().background = 0;
    // Must follow the colours, since Clear blanks with the current ones.
    Clear();
}

void SetColours(int fg, int bg) {
    Text().foreground = fg & 15;
    Text().background = bg & 7;
}

void Clear() {
    Cell blank;
    blank.attribute = Attribute();
    Screen& text = Text();
    text.cells.fill(blank);
    ++text.revision;
    text.cursorRow = 1;
    text.cursorColumn = 1;
}

void SetCursor(int row, int column) {
    Text().cursorRow = std::clamp(row, 1, Rows);
    Text().cursorColumn = std::clamp(column, 1, Columns);
}

void Print(const std::string_view& characters) {
    Screen& text = Text();
    if (!characters.empty()) ++text.revision;
    for (char c : characters) {
        Cell& cell = CellAt(text.cursorRow, text.cursorColumn);
        cell.character = static_cast<std::uint8_t>(c);
        cell.attribute = Attribute();
        // The wrap comes straight after column 80 is written, so filling row 25 scrolls at once
        // and leaves a blank bottom row.
        if (++text.cursorColumn > Columns) {
            text.cursorColumn = 1;
            if (++text.cursorRow > Rows) {
                ScrollUp();
                text.cursorRow = Rows;
            }
        }
    }
}

std::vector<std::uint8_t> Render() {
    std::vector<std::uint8_t> image(static_cast<std::size_t>(PixelWidth * PixelHeight));
    for (int row = 0; row < Rows; ++row) {
        for (int column = 0; column < Columns; ++column) {
            const Cell& cell = Text().cells[static_cast<std::size_t>(row * Columns + column)];
            const std::uint8_t fg = cell.attribute & 15;
            const std::uint8_t bg = (cell.attribute >> 4) & 7;
            const std::uint8_t* glyph = RomFont8x16 + cell.character * CellHeight;
            for (int y = 0; y < CellHeight; ++y) {
                std::uint8_t* out = image.data() + (row * CellHeight + y) * PixelWidth + column * CellWidth;
                // Bit 7 of a glyph row is its leftmost pixel.
                for (int x = 0; x < CellWidth; ++x) out[x] = (glyph[y] & (0x80 >> x)) ? fg : bg;
            }
        }
    }
    return image;
}

}  // namespace TextScreen
