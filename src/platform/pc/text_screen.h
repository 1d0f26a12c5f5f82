// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated 80 x 25 colour text screen of the fatal messages.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace TextScreen {

constexpr int Columns = 80;
constexpr int Rows = 25;
constexpr int CellWidth = 8;
constexpr int CellHeight = 16;
constexpr int PixelWidth = Columns * CellWidth;   // 640
constexpr int PixelHeight = Rows * CellHeight;    // 400

struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;  // background in the high nibble, foreground low
};

// The screen's memory and cursor, held by the Machine.
struct Screen {
    std::array<Cell, Columns * Rows> cells{};
    int cursorRow = 1, cursorColumn = 1;
    int foreground = 7, background = 0;
    std::uint64_t revision = 0;
};

// The text screen of the machine in use.
const Cell& At(int row, int column);  // 1-based, like the cursor
int CursorRow();
int CursorColumn();
int Foreground();
int Background();

// Bumped whenever a cell changes, so a presenter knows to redraw.
std::uint64_t Revision();

void Reset();  // blanks in light grey on black, cursor home, colours 7 on 0
void SetColours(int foreground, int background);
void Clear();  // blanks in the current background colour, cursor home
void SetCursor(int row, int column);
// Writes at the cursor in the current colours, wrapping at column 80 and
// scrolling up at the bottom.
void Print(const std::string_view& text);

// The screen drawn with the built-in 8 x 16 font: PixelWidth x PixelHeight
// palette indices (the text colours are palette indices 0..15).
std::vector<std::uint8_t> Render();

}  // namespace TextScreen
