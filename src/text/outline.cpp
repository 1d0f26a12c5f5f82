// SPDX-License-Identifier: GPL-2.0-or-later
// The outline lettering: glyph rows 1..15 go into a neighbour table, and each
// ink pixel is linked to the ink pixels left of it and in the row above, so
// every link is drawn once, from its lower or right-hand end.
#include "text/outline.h"

#include <cstdint>

#include "platform/machine.h"

namespace {

constexpr int GlyphRows = 16;

// Rows 0..15, columns -1..8 stored at 0..9. Row 0 and the two edge columns
// are never written, so edge pixels find no neighbour outside the glyph.
class NeighbourTable {
public:
    bool Ink(int row, int column) const { return cells_[row][column + 1]; }
    void Set(int row, int column, bool ink) { cells_[row][column + 1] = ink; }

private:
    bool cells_[GlyphRows][10] = {};
};

constexpr double ToneTicks = 0.07;

// Reading the clock while waiting lets time pass on the headless machine and
// keeps the window responsive behind background music.
void WaitForTones() {
    while (MusicNotesPending() != 0) SecondsSinceMidnight();
}

void PlayLeadIn() {
    PlayTone(1060, ToneTicks);
    PlayTone(508, ToneTicks);
    WaitForTones();
}

void PlayLeadOut() {
    for (double frequency : {40.0, 115.0, 190.0, 265.0}) PlayTone(frequency, ToneTicks);
    WaitForTones();
}

// The letters A, H and I sit a little off their lattice columns.
int LetterShift(unsigned char letter) {
    switch (letter) {
        case 'A': return 2;
        case 'H': return 5;
        case 'I': return -4;
        default: return 0;
    }
}

// I rows with wider serifs.
bool IsSerifRow(int row) { return row == 1 || row == 2 || row == 11 || row == 12; }

void LoadRow(NeighbourTable& table, int row, std::uint8_t bits, unsigned char letter) {
    for (int column = 0; column < 8; ++column) table.Set(row, column, (bits & (0x80 >> column)) != 0);
    if (letter == 'I' && IsSerifRow(row) && bits != 0) {
        table.Set(row, 1, true);
        table.Set(row, 7, true);
    }
}

struct Lattice {
    int x, y, xScale, yScale, lineColour, diagonalColour;
};

void DrawRowLinks(const NeighbourTable& table, int row, const Lattice& lattice, int shift) {
    const int py = lattice.y + lattice.yScale * row;
    const int pyUp = py - lattice.yScale;
    for (int column = 0; column < 8; ++column) {
        if (!table.Ink(row, column)) continue;
        const int px = lattice.x + lattice.xScale * column + shift;
        SetPixel(px, py, lattice.lineColour);
        if (table.Ink(row, column - 1)) DrawLine(px, py, px - lattice.xScale, py, lattice.lineColour);
        if (table.Ink(row - 1, column)) DrawLine(px, py, px, pyUp, lattice.lineColour);
        if (table.Ink(row - 1, column - 1)) DrawLine(px, py, px - lattice.xScale, pyUp, lattice.diagonalColour);
        if (table.Ink(row - 1, column + 1)) DrawLine(px, py, px + lattice.xScale, pyUp, lattice.diagonalColour);
    }
}

void DrawOutlineLetter(NeighbourTable& table, unsigned char letter, FontRef font, const Lattice& lattice) {
    const int shift = LetterShift(letter);
    for (int row = 1; row < GlyphRows; ++row) {
        LoadRow(table, row, FontByte(font, 16u * letter + static_cast<unsigned>(row)), letter);
        DrawRowLinks(table, row, lattice, shift);
    }
}

}  // namespace

void DrawOutlineText(const std::string& text, int& x, int& y, int dx, int dy, int lineColour, int diagonalColour,
                     int xScale, int yScale, FontRef font, int soundOn) {
    NeighbourTable table;
    for (unsigned char letter : text) {
        if (soundOn == 1) PlayLeadIn();
        if (font != nullptr)
            DrawOutlineLetter(table, letter, font, Lattice{x, y, xScale, yScale, lineColour, diagonalColour});
        x += dx;
        y += dy;
        if (soundOn == 1) PlayLeadOut();
    }
}
