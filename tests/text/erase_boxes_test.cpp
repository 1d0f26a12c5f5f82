// SPDX-License-Identifier: GPL-2.0-or-later
// Every text the game draws must lie inside the box that later erases it (or
// the panel it sits in), with its shadow layers, in the real fonts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_state.h"
#include "platform/pc/files.h"
#include "support/test_backend.h"
#include "support/machine_fixture.h"
#include "support/screen_fixture.h"
#include "platform/machine.h"
#include "text/text.h"

namespace {

struct Layer {
    int dx, dy;
};

enum class Style { Normal, WideInterlaced };

struct TextCase {
    const char* what;
    const char* font;
    std::string text;
    int x, y, pitch;
    std::vector<Layer> layers;  // offsets of every pass from (x, y)
    int left, top, right, bottom;  // the box the ink must stay inside
    Style style = Style::Normal;
};

const std::vector<Layer> Shadow3 = {{2, 2}, {1, 1}, {0, 0}};  // the usual three passes

// Every printable character, in pieces that fit a given number of columns.
std::vector<std::string> Pieces(std::size_t length) {
    std::string all;
    for (int c = 33; c <= 126; ++c) all += static_cast<char>(c);
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < all.size(); at += length) pieces.push_back(all.substr(at, length));
    return pieces;
}

std::vector<TextCase> Cases() {
    std::vector<TextCase> cases = {
        {"placement prompt", "BOLD", "Place your Aircraft Carrier...", 21, 12, 9, Shadow3, 21, 13, 289, 28},
        {"sweep message", "TALLCAPS", "Sweeping for enemy mines.", 4, 430, 9, Shadow3, 0, 402, 230, 475},
        {"credit badge", "TALLCAPS", "Keelson Games", 528, 458, 8, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}},
         527, 458, 636, 476},
        {"title prompt", "SANSERIF", "Press right mouse button for menu", 185, 429, 8, Shadow3, 183, 429, 453, 442},
        {"name prompt", "DELUX", "Enter your name:", 240, 123, 10, Shadow3, 227, 115, 412, 164},
        {"menu title", "BOLD", "Game Options", 100, 100, 9, {{1, 2}, {1, 1}, {0, 0}}, 94, 98, 214, 117},
        {"high-score foot", "TALLCAPS", "Press Any Key or Mouse Button to Continue", 11, 276, 8,
         {{2, 2}, {0, 1}, {0, 0}}, 7, 274, 342, 292},
        {"empty table", "THICK", "Sorry, No High Scores Yet!", 202, 150, 9, {{2, 2}, {0, 0}}, 192, 144, 447, 170},
    };
    // The mouse dialog's value 1 to 15, one digit from x 92, two from 83.
    for (int v = 1; v <= 15; ++v) {
        const std::string text = std::to_string(v);
        const int x = 2 + 9 * (11 - static_cast<int>(text.size()));
        cases.push_back({"mouse dialog value", "THICK", text, x, 39, 18, {{1, 2}, {1, 1}, {0, 1}, {0, 0}}, 83, 41,
                         117, 65, Style::WideInterlaced});
    }
    // The ship names that replace the prompt from x 120.
    for (const char* name : {"Drumvallor...", "Destroyer...", "Cruiser...", "Mine Sweeper...", "Submarine...",
                             "Spy Ship...", "Patrol Boat...", "Mines..."})
        cases.push_back({"ship prompt", "BOLD", name, 120, 12, 9, Shadow3, 120, 13, 289, 28});
    // The help panel's lines, lowest first: they must end above its bottom.
    for (const std::string& piece : Pieces(19)) {
        cases.push_back({"help line", "SANSERIF", piece, 250, 452, 8, {{2, 2}, {1, 1}, {0, 0}}, 231, 402, 408, 466});
        cases.push_back({"help heading", "DELUX", piece.substr(0, 13), 235, 452, 10, Shadow3, 231, 402, 408, 466});
    }
    // The name being typed, 20 characters, erased over (238, 142)-(398, 155).
    for (const std::string& piece : Pieces(20)) cases.push_back({"typed name", "SCRIPT", piece, 238, 142, 8, {{0, 0}}, 238, 142, 398, 155});
    // Score figures: blanked over y 29 to 37.
    cases.push_back({"score figures", "THIN8X8", "0123456789%", 20, 27, 6, {{0, 0}}, 20, 29, 86, 37});
    return cases;
}

class EraseBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        NewMachine();
        gs = GameState{};
        ASSERT_NO_FATAL_FAILURE(LoadScreenData(Pictures::Left));
    }
    void TearDown() override { ResetDataFolder(); }
};

int InkOutside(const TextCase& c) {
    ClearScreen();
    SelectFont(c.font);
    for (const Layer& layer : c.layers) {
        int x = c.x + layer.dx, y = c.y + layer.dy;
        if (c.style == Style::WideInterlaced)
            DrawTextWideInterlaced(gs.currentFont, c.text, x, y, c.pitch, 0, 15);
        else
            DrawText(gs.currentFont, c.text, x, y, c.pitch, 0, 15);
    }
    int outside = 0;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (GetPixel(x, y) == 15 && (x < c.left || x > c.right || y < c.top || y > c.bottom)) ++outside;
    return outside;
}

TEST_F(EraseBoxes, EveryTextStaysInsideItsBox) {
    for (const TextCase& c : Cases())
        EXPECT_EQ(InkOutside(c), 0) << c.what << " \"" << c.text << "\" in " << c.font;
}

// The sound label changes only in its second and third letters, which a fill
// of (351, 468)-(370, 478) erases before the other word is drawn.
TEST_F(EraseBoxes, SoundLabelLettersAreErasedByTheirFill) {
    for (const char* label : {"n ", "ff"}) {
        const TextCase c{"sound label", "DELUX", label, 351, 466, 10, Shadow3, 351, 468, 370, 478};
        EXPECT_EQ(InkOutside(c), 0) << label;
    }
}

}  // namespace
