// SPDX-License-Identifier: GPL-2.0-or-later
// Shared set-up for the text tests: a fresh machine, an empty FontBank and
// helpers that look at the frame buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "core/game_state.h"
#include "support/test_backend.h"
#include "support/machine_fixture.h"
#include "platform/machine.h"
#include "text/text.h"

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        NewMachine();
        gs.FontBank.fill(0);
        LocateRomFonts();
    }

    // Writes a glyph of 16 rows into FontBank font `font` (0..6) at `code`.
    static void SetGlyph(int font, int code, const std::vector<std::uint8_t>& rows) {
        for (std::size_t r = 0; r < rows.size() && r < 16; ++r)
            gs.FontBank[static_cast<std::size_t>(FontBytes * font + 16 * code) + r] = rows[r];
    }
    static FontRef Font(int font) { return gs.FontBank.data() + FontBytes * font; }

    static int Pixel(int x, int y) { return ScreenPixels()[y * ScreenWidth + x]; }

    // Every pixel whose colour is not `background`.
    static std::vector<std::pair<int, int>> Painted(int background = 0) {
        std::vector<std::pair<int, int>> painted;
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x)
                if (Pixel(x, y) != background) painted.emplace_back(x, y);
        return painted;
    }
};
