// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "platform/pc/devices.h"
#include "platform/pc/files.h"
#include "support/test_backend.h"
#include "platform/machine.h"
#include "support/machine_fixture.h"
#include "support/screen_fixture.h"
#include "text/text.h"
#include "ui/title_screen.h"

namespace {

// After the last key: the reads that follow it, then a line that is no
// command, so an editor that wants more input stops with an error.
constexpr const char* PastTheEnd = "wait 0.01\nthe name entry asked for more input than this script gives\n";

class TitleTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        LocateRomFonts();
        gs.titleText = "DRUMVALLOR";
        gs.versionText = "Version 2.3";
        gs.datedCredit = "(c) 1991 Harbour ";
        gs.authorCredit = "A. N. Developer";
        gs.soundOn = 0;
    }
};

int Beeps() {
    int n = 0;
    for (const SoundEvent& e : HeadlessSoundEvents()) n += e.kind == SoundEvent::Beep;
    return n;
}

std::vector<double> ToneFrequencies() {
    std::vector<double> tones;
    for (const SoundEvent& e : HeadlessSoundEvents())
        if (e.kind == SoundEvent::Tone) tones.push_back(e.frequency);
    return tones;
}

// ---- The line editor ------------------------------------------------------------

struct EditCase {
    const char* what;
    std::string keys;  // script lines before the final Enter
    std::string name;
    int beeps;  // with sound on
};

std::string Repeat(const std::string& line, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += line;
    return s;
}

const std::string Letters21 = "type abcdefghijklmnopqrstu\n";

const EditCase EditCases[] = {
    {"plain typing", "type ab\n", "ab", 0},
    {"typing overwrites, never inserts", "type abc\nkey Left\nkey Left\ntype X\n", "aXc", 0},
    {"Home then a letter replaces the first", "type ab\nkey Home\ntype c\n", "cb", 0},
    {"past the end the gap fills with spaces", "key Right\nkey Right\nkey Right\ntype d\n", "   d", 0},
    {"Left at the start stays", "key Left\ntype a\n", "a", 0},
    {"End goes after the text", "type abc\nkey Home\nkey End\ntype d\n", "abcd", 0},
    {"Backspace at the start does nothing", "type ab\nkey Home\nkey Backspace\n", "ab", 0},
    {"Backspace removes the character left of the cursor", "type abc\nkey Left\nkey Backspace\n", "ac", 0},
    {"Backspace steps the cursor back", "type abc\nkey Left\nkey Backspace\ntype X\n", "aX", 0},
    {"Backspace at the end", "type abc\nkey Backspace\n", "ab", 0},
    {"Backspace past the end moves back only", "type ab\nkey Right\nkey Right\nkey Backspace\ntype X\n", "ab X", 0},
    {"Delete removes the character under the cursor", "type abc\nkey Home\nkey Del\n", "bc", 0},
    {"Delete keeps the cursor", "type abc\nkey Home\nkey Del\ntype X\n", "Xc", 0},
    {"Delete after the end leaves the text", "type ab\nkey Right\nkey Del\n", "ab", 0},
    {"Ctrl+End from the second character", "type abc\nkey Home\nkey Right\nkey CtrlEnd\n", "a", 0},
    {"Ctrl+End after the end keeps all", "type abc\nkey Right\nkey CtrlEnd\n", "abc", 0},
    {"other extended keys do nothing", "key Up\nkey PgDn\ntype a\n", "a", 0},
    {"control characters are characters", "key Tab\ntype a\n", "\ta", 0},
    {"a name of spaces is accepted", "key Space\n", " ", 0},
    {"the 21st character beeps and is ignored", Letters21, "abcdefghijklmnopqrst", 1},
    {"Right stops after the 20th place", Repeat("key Right\n", 22) + "type z\nkey Home\ntype a\n", "a", 1},
    {"Enter with nothing typed beeps", "key Enter\ntype a\n", "a", 1},
};

TEST_F(TitleTest, EditingKeys) {
    for (const EditCase& c : EditCases) {
        for (int sound = 0; sound <= 1; ++sound) {
            FreshMachine();
            SetUp();
            gs.soundOn = static_cast<i16>(sound);
            HeadlessSetScript(c.keys + "key Enter\n" + PastTheEnd);
            EnterPlayerName();
            EXPECT_EQ(gs.playerName, c.name) << c.what;
            EXPECT_EQ(Beeps(), sound ? c.beeps : 0) << c.what << (sound ? " with sound on" : " with sound off");
        }
    }
}

// ---- The screen -----------------------------------------------------------------

std::vector<std::vector<std::uint8_t>>& Shots() {
    static std::vector<std::vector<std::uint8_t>> shots;
    return shots;
}

std::string TakeShot() {
    Shots().push_back(ScreenCopy());
    return "{}";
}

int ShotPixel(const std::vector<std::uint8_t>& shot, int x, int y) { return shot[static_cast<std::size_t>(y * 640 + x)]; }

class TitleScreens : public TitleTest {
protected:
    void SetUp() override {
        TitleTest::SetUp();
        Shots().clear();
        SetStateWriter(&TakeShot);
    }
};

TEST_F(TitleScreens, NameBoxCursorAndTypedText) {
    HeadlessSetScript(std::string("wait 0.01\nstate -\ntype ab\nwait 0.01\nstate -\nkey Enter\n") + PastTheEnd);
    EnterPlayerName();
    ASSERT_EQ(Shots().size(), 2u);
    const auto& empty = Shots()[0];
    const auto& typed = Shots()[1];
    struct Probe {
        int x, y, colour;
    };
    const Probe frame[] = {{221, 109, 14}, {222, 110, 14}, {223, 111, 9}, {226, 114, 9}, {418, 170, 14},
                           {413, 165, 9},  {227, 115, 0},  {412, 164, 0}};
    for (const Probe& p : frame) EXPECT_EQ(ShotPixel(empty, p.x, p.y), p.colour) << p.x << "," << p.y;
    for (int x = 238; x <= 246; ++x) EXPECT_EQ(ShotPixel(empty, x, 156), 15) << "first cursor at " << x;
    EXPECT_EQ(ShotPixel(empty, 247, 156), 0);

    // Two characters later the cursor stands under the third place.
    for (int x = 238; x <= 253; ++x) EXPECT_EQ(ShotPixel(typed, x, 156), 0) << "old cursor erased at " << x;
    for (int x = 254; x <= 262; ++x) EXPECT_EQ(ShotPixel(typed, x, 156), 15) << "cursor at " << x;
    int cyan = 0;
    for (int y = 142; y <= 155; ++y)
        for (int x = 238; x <= 253; ++x) cyan += ShotPixel(typed, x, y) == 11;
    EXPECT_GT(cyan, 0) << "the name is drawn in light cyan";
    EXPECT_EQ(gs.playerName, "ab");
    EXPECT_EQ(CountColour(11, 0, 0, 639, 479) + CountColour(14, 0, 0, 639, 479), 0) << "Enter clears the screen";
}

TEST_F(TitleScreens, LeftClickDoesNothingAndRightClickOpensTheMenu) {
    HeadlessSetScript(std::string("wait 0.01\nstate -\n"
                                  "click left\nwait 0.01\nstate -\n"
                                  "click right\nwait 0.01\nstate -\n"
                                  "mouse 544 245\nclick left\nwait 0.01\nstate -\n"  // "Continue", item 7
                                  "type a\nkey Enter\n") +
                      PastTheEnd);
    EnterPlayerName();
    ASSERT_EQ(Shots().size(), 4u);
    EXPECT_EQ(Shots()[1], Shots()[0]) << "a left click changes nothing";
    // The title-screen menu: its list frame from (460, 90).
    EXPECT_EQ(ShotPixel(Shots()[2], 459, 89), 7);
    EXPECT_EQ(ShotPixel(Shots()[2], 460, 90), 15);
    EXPECT_EQ(ShotPixel(Shots()[2], 466, 96), 0);
    EXPECT_NE(Shots()[2], Shots()[0]);
    EXPECT_EQ(Shots()[3], Shots()[0]) << "Continue puts the screen back";
    EXPECT_EQ(gs.playerName, "a");
    EXPECT_EQ(gs.currentFont, [] {
        SelectFont("SCRIPT");
        return gs.currentFont;
    }());
}

// Escape and the right button alone open the menu; other presses do nothing.
TEST_F(TitleScreens, OnlyEscapeAndTheRightButtonAloneOpenTheMenu) {
    struct Case {
        const char* what;
        int heldAtStart;    // buttons already down at the first read
        std::string input;  // ends with a state shot
        bool opens;
    };
    const Case cases[] = {
        {"Escape", 0, "key Esc\nwait 0.01\nstate -\n", true},
        {"right button", 0, "click right\nwait 0.01\nstate -\n", true},
        {"middle button", 0, "click middle\nwait 0.01\nstate -\n", false},
        {"left and right together", 3, "release right\nrelease left\nwait 0.01\nstate -\n", false},
    };
    for (const Case& c : cases) {
        FreshMachine();
        SetUp();
        TheMouse().SetButtons(c.heldAtStart);
        const std::string close = c.opens ? "mouse 544 245\nclick left\nwait 0.01\n" : "";  // "Continue"
        HeadlessSetScript("wait 0.01\nstate -\n" + c.input + close + "type a\nkey Enter\n" + PastTheEnd);
        EnterPlayerName();
        ASSERT_EQ(Shots().size(), 2u) << c.what;
        EXPECT_EQ(Shots()[1] != Shots()[0], c.opens) << c.what;
        EXPECT_EQ(ShotPixel(Shots()[1], 460, 90) == 15, c.opens) << c.what << ": the menu's list frame";
        EXPECT_EQ(gs.playerName, "a") << c.what;
    }
}

// The font's glyph row r of character ch, bit 7 leftmost.
int GlyphRow(char ch, int r) {
    SelectFont("THICK");
    return FontByte(gs.currentFont, static_cast<std::size_t>(static_cast<unsigned char>(ch)) * 16 + static_cast<std::size_t>(r));
}

bool Ink(char ch, int r, int j) { return j >= 0 && j <= 7 && r >= 1 && r <= 15 && (GlyphRow(ch, r) & (0x80 >> j)); }

int LetterShift(char ch) { return ch == 'A' ? 2 : ch == 'H' ? 5 : ch == 'I' ? -4 : 0; }

// What a lattice point shows at the end: the last stroke drawn over it. Its
// own point, its strokes to the left and up, the stroke from its right-hand
// neighbour, then those from the row below, in the order they are drawn.
int PointColour(char ch, int r, int j, int line, int diagonal) {
    int colour = line;
    if (Ink(ch, r - 1, j - 1) || Ink(ch, r - 1, j + 1)) colour = diagonal;
    if (Ink(ch, r, j + 1)) colour = line;
    if (Ink(ch, r + 1, j - 1)) colour = diagonal;
    if (Ink(ch, r + 1, j)) colour = line;
    if (Ink(ch, r + 1, j + 1)) colour = diagonal;
    return colour;
}

struct Pass {
    int first, count, x, y;
    int diagonal;
    int fromY, toY;  // the rows of the screen where nothing else is drawn over this pass
};

TEST_F(TitleScreens, FourLetteringPassesWithTheirShadow) {
    ShowTitleScreen();
    const std::string title = "DRUMVALLOR";
    // The lettering; its shadow lies one pixel right and down.
    const Pass passes[] = {{0, 6, 3, -18, 12, 0, 244}, {6, 4, 108, 224, 9, 300, 399}};
    int points = 0, shadowPoints = 0;
    for (const Pass& pass : passes)
        for (int k = 0; k < pass.count; ++k) {
            const char ch = title[static_cast<std::size_t>(pass.first + k)];
            for (int r = 1; r <= 15; ++r)
                for (int j = 0; j <= 7; ++j) {
                    if (!Ink(ch, r, j)) continue;
                    const int px = pass.x + 107 * k + 14 * j + LetterShift(ch);
                    const int py = pass.y + 21 * r;
                    if (py < pass.fromY || py + 1 > pass.toY) continue;
                    EXPECT_EQ(GetPixel(px, py), PointColour(ch, r, j, 15, pass.diagonal))
                        << ch << " row " << r << " column " << j;
                    ++points;
                    // Only the diagonal from the ink below right crosses the shadow's point.
                    if (Ink(ch, r + 1, j + 1)) continue;
                    EXPECT_EQ(GetPixel(px + 1, py + 1), PointColour(ch, r, j, 7, 8))
                        << "shadow of " << ch << " row " << r << " column " << j;
                    ++shadowPoints;
                }
        }
    EXPECT_GT(points, 100);
    EXPECT_GT(shadowPoints, 50);
    // Diagonals: light red in the first row of letters, blue in the second, dark grey in both shadows.
    EXPECT_GT(CountColour(12, 0, 0, 639, 223), 0);
    EXPECT_EQ(CountColour(12, 0, 224, 639, 399), 0);
    EXPECT_GT(CountColour(9, 0, 245, 639, 399), 0);
    EXPECT_EQ(CountColour(9, 0, 0, 639, 244), 0);
    EXPECT_GT(CountColour(8, 0, 0, 639, 223), 0);
    EXPECT_GT(CountColour(8, 0, 246, 639, 399), 0);
    // The prompt panel: yellow rim, blue frame, black face.
    EXPECT_EQ(GetPixel(178, 424), 14);
    EXPECT_EQ(GetPixel(180, 426), 9);
    EXPECT_EQ(GetPixel(183, 429), 0);
    EXPECT_EQ(GetPixel(453, 442), 0);
}

// The texts of the title screen and the name box, in the order they are
// drawn: each layer one pixel up and left of the one before, the last on top.
struct ShadowedText {
    const char* font;
    std::string text;
    int x, y, advance;  // of the top layer
    std::vector<int> colours;  // bottom layer first
};

std::vector<ShadowedText> TitleTexts() {
    return {
        {"THIN8X8", "Version 2.3", 516, 406, 6, {1, 14}},
        {"THIN8X8", gs.datedCredit, 498, 454, 6, {1, 15}},
        {"THIN8X8", "by " + gs.authorCredit, 498, 464, 6, {1, 15}},
        {"SANSERIF", "Press right mouse button for menu", 185, 429, 8, {1, 9, 14}},
        {"DELUX", "Enter your name:", 240, 123, 10, {1, 9, 14}},
    };
}

// The ink pixels of a text alone on a black screen.
std::vector<Pixel> InkOf(const char* font, const std::string& text, int x, int y, int advance) {
    FillBox(0, 0, 639, 479, 0);
    SelectFont(font);
    DrawTextAt(gs.currentFont, text, x, y, advance, 15);
    return PixelsOfColour(15);
}

TEST_F(TitleScreens, TextsInTheirFontsPlacesAndColours) {
    HeadlessSetScript(std::string("wait 0.01\nstate -\nkey Space\nkey Enter\n") + PastTheEnd);
    EnterPlayerName();
    ASSERT_EQ(Shots().size(), 1u);
    const std::vector<std::uint8_t> shown = Shots()[0];

    std::map<Pixel, int> expected;  // later layers over earlier ones
    for (const ShadowedText& t : TitleTexts()) {
        const int layers = static_cast<int>(t.colours.size());
        for (int k = 0; k < layers; ++k) {
            const int off = layers - 1 - k;
            const std::vector<Pixel> ink = InkOf(t.font, t.text, t.x + off, t.y + off, t.advance);
            ASSERT_FALSE(ink.empty()) << t.text;
            for (const Pixel& p : ink) expected[p] = t.colours[static_cast<std::size_t>(k)];
        }
    }
    int checked = 0, wrong = 0;
    std::string firstWrong;
    for (const auto& [p, colour] : expected) {
        if (p.x >= 465 && p.y >= 421 && p.y <= 453) continue;  // under the picture put with XOR
        ++checked;
        if (ShotPixel(shown, p.x, p.y) == colour) continue;
        if (wrong++ == 0)
            firstWrong = std::to_string(p.x) + "," + std::to_string(p.y) + " shows " +
                         std::to_string(ShotPixel(shown, p.x, p.y)) + " for " + std::to_string(colour);
    }
    EXPECT_GT(checked, 500);
    EXPECT_EQ(wrong, 0) << "first: " << firstWrong;
}

// The title picture is put with XOR at (465, 421): putting it there once more
// gives the screen drawn with a blank picture.
TEST_F(TitleScreens, TitlePictureIsPutWithXor) {
    ShowTitleScreen();
    const std::vector<std::uint8_t> withPicture = ScreenCopy();
    const std::span<const std::uint8_t> picture = std::span<const std::uint8_t>(gs.ImageBank).subspan(26332);
    PutImage(465, 421, picture, PutXor);
    const std::vector<std::uint8_t> putTwice = ScreenCopy();

    FreshMachine();
    TitleTest::SetUp();
    const int width = gs.ImageBank[26332] | gs.ImageBank[26333] << 8;
    const int height = gs.ImageBank[26334] | gs.ImageBank[26335] << 8;
    ASSERT_GE(width, 169);
    ASSERT_LE(width, 175);
    ASSERT_EQ(height, 33);
    std::fill_n(gs.ImageBank.begin() + 26336, ImageSize(width, height) - 4, 0);
    ShowTitleScreen();
    EXPECT_EQ(putTwice, ScreenCopy());
    EXPECT_NE(putTwice, withPicture) << "the picture shows on the title screen";
}

TEST_F(TitleScreens, LettersSoundOnlyWithSoundOn) {
    ShowTitleScreen();
    EXPECT_TRUE(HeadlessSoundEvents().empty());

    FreshMachine();
    TitleTest::SetUp();
    gs.soundOn = 1;
    ShowTitleScreen();
    const std::vector<double> tones = ToneFrequencies();
    // Twenty letters over the four passes, six tones each.
    ASSERT_EQ(tones.size(), 120u);
    const std::vector<double> letter = {1060, 508, 40, 115, 190, 265};
    for (std::size_t k = 0; k < tones.size(); ++k) EXPECT_EQ(tones[k], letter[k % 6]) << "tone " << k;
    EXPECT_EQ(Beeps(), 0);
}

}  // namespace
