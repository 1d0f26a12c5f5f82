// SPDX-License-Identifier: GPL-2.0-or-later
// How far the screen, the palette, the pointer and the text screen have come:
// two readings tell a backend or the script layer whether anything was drawn,
// recoloured or moved between them.
#pragma once

#include <cstdint>

struct ScreenRevisions {
    std::uint64_t frame = 0, palette = 0, pointer = 0, text = 0;
    bool operator==(const ScreenRevisions&) const = default;
    static ScreenRevisions Now();
};
