#include "platform/pc/text_screen.h"

#include <algorithm>

#include "platform/pc/rom_fonts.h"

namespace TextScreen {

namespace {

std::array<Cell, Columns * Rows> cells;
int cursorRow = 1, cursorColumn = 1;
int foreground = 7, background = 0;
std::uint64_t revision = 0;

Cell& CellAt(int row, int column) { return cells[static_cast<std::size_t>((row - 1) * Columns + (column - 1))]; }

std::uint8_t Attribute() { return static_cast<std::uint8_t>((background & 7) << 4 | (foreground & 15)); }

void ScrollUp() {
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

int CursorRow() { return cursorRow; }
int CursorColumn() { return cursorColumn; }
int Foreground() { return foreground; }
int Background() { return background; }
std::uint64_t Revision() { return revision; }

void Reset() {
    foreground = 7;
    background = 0;
    Clear();
}

void SetColours(int fg, int bg) {
    foreground = fg & 15;
    background = bg & 7;
}

void Clear() {
    Cell blank;
    blank.attribute = Attribute();
    cells.fill(blank);
    ++revision;
    cursorRow = 1;
    cursorColumn = 1;
}

void SetCursor(int row, int column) {
    cursorRow = std::clamp(row, 1, Rows);
    cursorColumn = std::clamp(column, 1, Columns);
}

void Print(const std::string_view& text) {
    if (!text.empty()) ++revision;
    for (char c : text) {
        Cell& cell = CellAt(cursorRow, cursorColumn);
        cell.character = static_cast<std::uint8_t>(c);
        cell.attribute = Attribute();
        if (++cursorColumn > Columns) {
            cursorColumn = 1;
            if (++cursorRow > Rows) {
                ScrollUp();
                cursorRow = Rows;
            }
        }
    }
}

std::vector<std::uint8_t> Render() {
    std::vector<std::uint8_t> image(static_cast<std::size_t>(PixelWidth * PixelHeight));
    for (int row = 0; row < Rows; ++row) {
        for (int column = 0; column < Columns; ++column) {
            const Cell& cell = cells[static_cast<std::size_t>(row * Columns + column)];
            const std::uint8_t fg = cell.attribute & 15;
            const std::uint8_t bg = (cell.attribute >> 4) & 7;
            const std::uint8_t* glyph = RomFont8x16 + cell.character * CellHeight;
            for (int y = 0; y < CellHeight; ++y) {
                std::uint8_t* out = image.data() + (row * CellHeight + y) * PixelWidth + column * CellWidth;
                for (int x = 0; x < CellWidth; ++x) out[x] = (glyph[y] & (0x80 >> x)) ? fg : bg;
            }
        }
    }
    return image;
}

}  // namespace TextScreen
