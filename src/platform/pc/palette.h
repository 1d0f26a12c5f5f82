// SPDX-License-Identifier: GPL-2.0-or-later
// The sixteen palette entries (6-bit levels) and the border colour, as the
// presenters and the screenshot writer read them.
#pragma once

#include <array>
#include <cstdint>

struct PaletteColour {
    int red = 0, green = 0, blue = 0;  // 0..63
};

// 65536 x blue + 256 x green + red, as the game hands colours over.
std::int32_t PackColour(int red, int green, int blue);
PaletteColour UnpackColour(std::int32_t packed);

// A 6-bit level as an 8-bit one, rounded: 42 -> 170, 63 -> 255.
int Level6To8(int level);

// The adapter's standard 16 colours, packed.
const std::array<std::int32_t, 16>& StandardPalette();

// The adapter's palette registers, held by the Machine.
struct PaletteRegisters {
    std::array<std::int32_t, 16> entries = StandardPalette();
    int border = 0;
    std::uint64_t revision = 0;
};

// The entries in force on the machine in use, packed, and the border
// (overscan) palette index.
const std::array<std::int32_t, 16>& CurrentPalette();
int BorderColour();
// Bumped on every palette or border change, for presenters.
std::uint64_t PaletteRevision();

void LoadStandardPalette();
