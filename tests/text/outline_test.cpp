// SPDX-License-Identifier: GPL-2.0-or-later
// The outline lettering: lattice points and the links between ink
// neighbours, the letter shifts and serifs, and the tones around each letter.
#include "text/outline.h"

#include <algorithm>
#include <set>

#include "text_test_support.h"

namespace {

constexpr int Line = 10;
constexpr int Diagonal = 12;
constexpr int XScale = 6;
constexpr int YScale = 5;

class Outline : public TextTest {
protected:
    // A glyph for code in FontBank font 0, given as (row, column) ink pixels.
    static void SetInk(unsigned char code, const std::vector<std::pair<int, int>>& ink) {
        std::vector<std::uint8_t> rows(16, 0);
        for (auto [row, column] : ink) rows[row] = static_cast<std::uint8_t>(rows[row] | (0x80 >> column));
        SetGlyph(0, code, rows);
    }

    static std::set<std::pair<int, int>> Draw(const std::string& text, int x = 100, int y = 100, int soundOn = 0) {
        FillBox(0, 0, ScreenWidth - 1, ScreenHeight - 1, 0);
        DrawOutlineText(text, x, y, 80, 0, Line, Diagonal, XScale, YScale, Font(0), soundOn);
        const auto painted = Painted();
        return {painted.begin(), painted.end()};
    }

    static std::vector<SoundEvent> Tones() { return HeadlessSoundEvents(); }
};

TEST_F(Outline, EmptyTextDrawsAndPlaysNothing) {
    int x = 40, y = -17;
    DrawOutlineText("", x, y, 80, 3, Line, Diagonal, XScale, YScale, Font(0), 1);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, -17);
    EXPECT_TRUE(Painted().empty());
    EXPECT_TRUE(Tones().empty());
}

TEST_F(Outline, StepsTheOriginPerLetter) {
    int x = 40, y = -17;
    DrawOutlineText("BCD", x, y, 80, 3, Line, Diagonal, XScale, YScale, Font(0), 0);
    EXPECT_EQ(x, 40 + 3 * 80);
    EXPECT_EQ(y, -17 + 3 * 3);
}

TEST_F(Outline, InkOnlyInRowZeroDrawsNothing) {
    SetInk('B', {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}});
    EXPECT_TRUE(Draw("B").empty());
}

TEST_F(Outline, LonePixelIsOnePoint) {
    SetInk('B', {{4, 3}});
    const std::set<std::pair<int, int>> expected = {{100 + XScale * 3, 100 + YScale * 4}};
    EXPECT_EQ(Draw("B"), expected);
    EXPECT_EQ(Pixel(100 + XScale * 3, 100 + YScale * 4), Line);
}

TEST_F(Outline, VerticalStrokeIsOneContinuousLine) {
    SetInk('B', {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}});
    const int px = 100 + XScale * 3;
    std::set<std::pair<int, int>> expected;
    for (int py = 100 + YScale * 2; py <= 100 + YScale * 6; ++py) expected.emplace(px, py);
    EXPECT_EQ(Draw("B"), expected);
    for (auto [x, y] : expected) EXPECT_EQ(Pixel(x, y), Line);
}

TEST_F(Outline, HorizontalRunIsOneContinuousLine) {
    SetInk('B', {{7, 1}, {7, 2}, {7, 3}, {7, 4}});
    std::set<std::pair<int, int>> expected;
    for (int px = 100 + XScale * 1; px <= 100 + XScale * 4; ++px) expected.emplace(px, 100 + YScale * 7);
    EXPECT_EQ(Draw("B"), expected);
    for (auto [x, y] : expected) EXPECT_EQ(Pixel(x, y), Line);
}

TEST_F(Outline, StaircaseIsADiagonalInTheDiagonalColour) {
    // Down to the right, then down to the left: both kinds of corner link.
    const std::vector<std::pair<int, int>> stairs[] = {
        {{1, 1}, {2, 2}, {3, 3}, {4, 4}},
        {{1, 6}, {2, 5}, {3, 4}, {4, 3}},
    };
    for (const auto& ink : stairs) {
        SetGlyph(0, 'B', std::vector<std::uint8_t>(16, 0));
        SetInk('B', ink);
        const auto painted = Draw("B");
        // One pixel per step along the longer axis from end to end, all diagonal.
        EXPECT_EQ(painted.size(), static_cast<std::size_t>(3 * std::max(XScale, YScale) + 1));
        for (auto [x, y] : painted) EXPECT_EQ(Pixel(x, y), Diagonal) << x << "," << y;
        const auto [first, last] = std::pair(ink.front(), ink.back());
        EXPECT_TRUE(painted.count({100 + XScale * first.second, 100 + YScale * first.first}));
        EXPECT_TRUE(painted.count({100 + XScale * last.second, 100 + YScale * last.first}));
    }
}

TEST_F(Outline, PixelsTouchingAcrossTheGlyphEdgeAreNotJoined) {
    // Column 7 of one row and column 0 of the next: no wrap-around neighbour.
    SetInk('B', {{3, 7}, {4, 0}});
    const std::set<std::pair<int, int>> expected = {{100 + XScale * 7, 100 + YScale * 3},
                                                    {100, 100 + YScale * 4}};
    EXPECT_EQ(Draw("B"), expected);
}

TEST_F(Outline, LettersAHAndIAreShifted) {
    const std::pair<unsigned char, int> shifts[] = {{'A', 2}, {'H', 5}, {'I', -4}, {'B', 0}, {'a', 0}};
    const std::vector<std::pair<int, int>> ink = {{5, 2}, {6, 2}, {6, 3}, {7, 4}};  // no serif rows
    for (auto [letter, shift] : shifts) {
        SetInk('B', ink);
        const auto reference = Draw("B");
        SetGlyph(0, letter, std::vector<std::uint8_t>(16, 0));
        SetInk(letter, ink);
        std::set<std::pair<int, int>> expected;
        for (auto [x, y] : reference) expected.emplace(x + shift, y);
        EXPECT_EQ(Draw(std::string(1, static_cast<char>(letter))), expected) << letter;
    }
}

TEST_F(Outline, LetterIGetsSerifPointsOnItsSerifRows) {
    for (int row = 1; row <= 13; ++row) {
        SetGlyph(0, 'I', std::vector<std::uint8_t>(16, 0));
        SetInk('I', {{row, 4}});
        const bool serif = row == 1 || row == 2 || row == 11 || row == 12;
        const int py = 100 + YScale * row;
        std::set<std::pair<int, int>> expected = {{100 + XScale * 4 - 4, py}};
        if (serif) {
            expected.emplace(100 + XScale * 1 - 4, py);
            expected.emplace(100 + XScale * 7 - 4, py);
        }
        EXPECT_EQ(Draw("I"), expected) << "row " << row;
    }
    // A serif row without ink stays empty.
    SetGlyph(0, 'I', std::vector<std::uint8_t>(16, 0));
    EXPECT_TRUE(Draw("I").empty());
}

TEST_F(Outline, ClipsAtTheScreenEdge) {
    std::vector<std::pair<int, int>> ink;
    for (int row = 1; row < 16; ++row)
        for (int column = 0; column < 8; ++column) ink.emplace_back(row, column);
    SetInk('B', ink);
    int x = -30, y = -17;
    DrawOutlineText("BB", x, y, 600, 400, Line, Diagonal, 20, 20, Font(0), 0);
    // First letter: lattice columns at -30, -10, 10, ..., rows at 3, 23, ...
    EXPECT_EQ(Pixel(0, 3), Line);       // the link from column 2 to column 1
    EXPECT_EQ(Pixel(0, 13), Diagonal);  // where two corner links cross
    // Second letter: columns at 570 + 20 j, rows at 383 + 20 r.
    EXPECT_EQ(Pixel(639, 403), Line);   // column 4 to column 3, cut at the right edge
    EXPECT_EQ(Pixel(630, 479), Line);   // row 5 to row 4, cut at the bottom
    EXPECT_EQ(x, -30 + 1200);
}

TEST_F(Outline, SoundOffPlaysNothing) {
    SetInk('B', {{4, 3}});
    Draw("BBB", 100, 100, 0);
    EXPECT_TRUE(Tones().empty());
    Draw("B", 100, 100, 2);  // only 1 means on
    EXPECT_TRUE(Tones().empty());
}

TEST_F(Outline, SoundOnFramesEachLetterWithSixTones) {
    SetInk('B', {{4, 3}});
    Draw("BB", 100, 100, 1);
    const double perLetter[] = {1060, 508, 40, 115, 190, 265};
    const auto tones = Tones();
    ASSERT_EQ(tones.size(), 12u);
    for (std::size_t i = 0; i < tones.size(); ++i) {
        EXPECT_EQ(tones[i].kind, SoundEvent::Tone);
        EXPECT_DOUBLE_EQ(tones[i].frequency, perLetter[i % 6]) << i;
        EXPECT_DOUBLE_EQ(tones[i].ticks, 0.07) << i;
    }
    EXPECT_EQ(MusicNotesPending(), 0);  // waited for the queue to drain
}

TEST_F(Outline, WaitsForTonesQueuedBehindBackgroundMusic) {
    SetInk('B', {{4, 3}});
    PlayMusic("MB T120 L4 O3 C D E");
    ASSERT_GT(MusicNotesPending(), 0);
    const std::size_t before = Tones().size();
    Draw("B", 100, 100, 1);
    EXPECT_EQ(MusicNotesPending(), 0);
    EXPECT_EQ(Tones().size(), before + 6);
}

}  // namespace
