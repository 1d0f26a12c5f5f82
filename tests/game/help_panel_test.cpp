// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/help_panel.h"
#include "core/game_state.h"
#include "core/image_bank.h"
#include "platform/pc/files.h"
#include "support/test_backend.h"
#include "platform/machine.h"
#include "support/machine_fixture.h"
#include "support/screen_fixture.h"
#include "text/text.h"

namespace {

using HelpPanelTest = ScreenTest;

// Both corners are inclusive and the pixels come row by row from the top left, so two vectors are
// equal only when the areas match in every pixel. Region(231, 402, 408, 466) yields 178 * 65 =
// 11570 values.
std::vector<int> Region(int x1, int y1, int x2, int y2) {
    std::vector<int> pixels;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) pixels.push_back(GetPixel(x, y));
    return pixels;
}

std::vector<int> HelpRegion() { return Region(231, 402, 408, 466); }

// Counts the pixels that are not black (0). The tests check it before comparing two regions, as
// two blank regions would also be equal and prove nothing.
int Ink(const std::vector<int>& pixels) {
    int n = 0;
    for (int p : pixels) n += p != 0;
    return n;
}

// A help line as the panel must show it: a black drop shadow two pixels down
// and right, the style's shadow one pixel, then the text.
struct Line {
    int x, y;
    char style;  // 'h' heading, 'p' plain, 'i' hint
    std::string text;
};

// The three layers go on from back to front, since each one overprints the one before: colours 1,
// 4, 15 for a plain line and 1, 9, 14 for a heading or a hint. Only the heading changes the font
// and widens the step between characters from 8 to 10 pixels.
void DrawExpectedLine(const Line& line) {
    const char* font = line.style == 'h' ? "DELUX" : "SANSERIF";
    const int step = line.style == 'h' ? 10 : 8;
    const int shadow = line.style == 'p' ? 4 : 9;
    const int colour = line.style == 'p' ? 15 : 14;
    SelectFont(font);
    DrawTextAt(gs.currentFont, line.text, line.x + 2, line.y + 2, step, 1);
    DrawTextAt(gs.currentFont, line.text, line.x + 1, line.y + 1, step, shadow);
    DrawTextAt(gs.currentFont, line.text, line.x, line.y, step, colour);
}

// Wipes the screen to draw the reference, so a caller must have copied the panel under test with
// HelpRegion before calling this.
std::vector<int> ExpectedPanel(const std::vector<Line>& lines) {
    ClearScreen();
    for (const Line& line : lines) DrawExpectedLine(line);
    return HelpRegion();
}

// These lines open the panel in mode 3 whatever moves are left. "Menu:" takes 5 characters of 10
// pixels from x 235, so a hint on the same line starts at 285.
const std::vector<Line> FiringStart = {
    {235, 403, 'h', "Fire Torpedo:"},
    {250, 415, 'p', "Left mouse button."},
    {235, 427, 'h', "Menu:"},
};

std::vector<Line> Firing(std::vector<Line> ending) {
    std::vector<Line> lines = FiringStart;
    lines.insert(lines.end(), ending.begin(), ending.end());
    return lines;
}

// A move counts as open when its switch is on and its ship has damage 0; a single hit closes it.
// The two shows fields hold the flags that DrawHelpPanel must leave behind in that state.
struct EndingCase {
    const char* what;
    i16 submergeSwitch, submarineDamage, moveSpySwitch, spyShipDamage;
    i16 showsSubmerge, showsMoveSpy;
    std::vector<Line> lines;
};

// The layout depends on how many moves are open. Two need a hint over two lines, one a single hint
// at (242, 439), and both put "Right mouse button" at 452; with none, that text moves up to 439
// and the ESCape line follows at 450.
const std::vector<EndingCase>& EndingCases() {
    static const std::vector<EndingCase> cases = {
        {"both moves open", SwitchOn, 0, SwitchOn, 0, 1, 1,
         Firing({{285, 427, 'i', "(Move Spy Ship,"},
                 {250, 439, 'i', "Submerge Submarine)"},
                 {250, 452, 'p', "Right mouse button"}})},
        {"submarine only", SwitchOn, 0, SwitchOff, 0, 1, 0,
         Firing({{242, 439, 'i', "(Submerge Submarine)"}, {250, 452, 'p', "Right mouse button"}})},
        {"spy ship hit, submarine open", SwitchOn, 0, SwitchOn, 1, 1, 0,
         Firing({{242, 439, 'i', "(Submerge Submarine)"}, {250, 452, 'p', "Right mouse button"}})},
        {"spy ship only", SwitchOff, 0, SwitchOn, 0, 0, 1,
         Firing({{242, 439, 'i', "(Move Spy Ship)"}, {250, 452, 'p', "Right mouse button"}})},
        {"submarine hit, spy ship open", SwitchOn, 2, SwitchOn, 0, 0, 1,
         Firing({{242, 439, 'i', "(Move Spy Ship)"}, {250, 452, 'p', "Right mouse button"}})},
        {"neither switch on", SwitchOff, 0, SwitchOff, 0, 0, 0,
         Firing({{250, 439, 'p', "Right mouse button,"}, {250, 450, 'p', "or the ESCape key."}})},
        {"both ships hit", SwitchOn, 1, SwitchOn, 1, 0, 0,
         Firing({{250, 439, 'p', "Right mouse button,"}, {250, 450, 'p', "or the ESCape key."}})},
    };
    return cases;
}

TEST_F(HelpPanelTest, FiringHelpEndsWithTheMovesStillOpen) {
    for (const EndingCase& c : EndingCases()) {
        ClearScreen();
        gs.helpPanelMode = 3;
        gs.gameOptions.submergeSubmarine = c.submergeSwitch;
        gs.gameOptions.moveSpyShip = c.moveSpySwitch;
        gs.playerShipDamage[6] = c.submarineDamage;
        gs.playerShipDamage[7] = c.spyShipDamage;
        // Flags left over from an earlier drawing must not survive.
        gs.helpShowsSubmerge = 1;
        gs.helpShowsMoveSpy = 1;
        DrawHelpPanel();
        EXPECT_EQ(gs.helpShowsSubmerge, c.showsSubmerge) << c.what;
        EXPECT_EQ(gs.helpShowsMoveSpy, c.showsMoveSpy) << c.what;
        const std::vector<int> drawn = HelpRegion();
        const std::vector<int> expected = ExpectedPanel(c.lines);
        ASSERT_GT(Ink(expected), 0);
        EXPECT_EQ(drawn, expected) << c.what;
    }
}

// Mode 3 is left out, as its lines depend on options and damage and have their own test above.
TEST_F(HelpPanelTest, EachModeShowsItsLines) {
    struct Case {
        i16 mode;
        std::vector<Line> lines;
    };
    const std::vector<Case> cases = {
        {1,
         {{235, 403, 'h', "Anchor Ship:"},
          {250, 415, 'p', "Left mouse button."},
          {235, 427, 'h', "Rotate Ship:"},
          {250, 439, 'p', "Right mouse button."},
          {237, 452, 'h', "Menu:"},
          {285, 452, 'p', "ESCape key."}}},
        {2,
         {{235, 403, 'h', "Set Mine:"},
          {250, 415, 'p', "Left mouse button."},
          {235, 427, 'h', "Menu:"},
          {250, 439, 'p', "Right mouse button,"},
          {250, 450, 'p', "or the ESCape key."}}},
        {4,
         {{235, 405, 'h', "Menu:"}, {250, 417, 'p', "Any mouse button,"}, {250, 429, 'p', "or the ESCape key."}}},
    };
    for (const Case& c : cases) {
        ClearScreen();
        gs.helpPanelMode = c.mode;
        DrawHelpPanel();
        const std::vector<int> drawn = HelpRegion();
        const std::vector<int> expected = ExpectedPanel(c.lines);
        ASSERT_GT(Ink(expected), 0);
        EXPECT_EQ(drawn, expected) << "mode " << c.mode;
    }
}

TEST_F(HelpPanelTest, ModeOutsideOneToFourLeavesAnEmptyBox) {
    for (i16 mode : {0, 5, -1, 19}) {
        // The coloured patch reaches past the panel on all four sides: inside, a pixel that was
        // not blanked keeps colour 5, and outside, a pixel blanked by mistake loses it.
        FillBox(200, 390, 420, 470, 5);
        gs.helpPanelMode = mode;
        DrawHelpPanel();
        EXPECT_EQ(CountColour(BlackColour, 231, 402, 408, 466), 178 * 65) << "mode " << mode;
        // Only the panel's box is blanked.
        EXPECT_EQ(GetPixel(230, 402), 5);
        EXPECT_EQ(GetPixel(409, 466), 5);
        EXPECT_EQ(GetPixel(231, 467), 5);
    }
}

TEST_F(HelpPanelTest, StatusAreaPutsStripTalliesBadgeAndPanels) {
    gs.makerCredit = "Anchor Works ";
    gs.soundLabel = "On ";
    gs.helpPanelMode = 1;
    DrawStatusArea();
    // The strip went on with XOR: a second XOR at the same place clears it.
    const std::vector<int> strip = Region(299, 40, 341, 400);
    ASSERT_GT(Ink(strip), 0);
    // XOR with the same picture gives 0 only where the screen was black beforehand, so the empty
    // result proves the place, the picture and the background together.
    PutImage(299, 40, ImageAt(Pic::Strip), PutXor);
    EXPECT_EQ(Ink(Region(299, 40, 341, 400)), 0);

    for (auto [x, y] : {std::pair{0, 402}, {230, 475}, {100, 440}, {409, 402}, {639, 402}, {500, 430}})
        EXPECT_EQ(GetPixel(x, y), 9) << "tally area at " << x << "," << y;
    // The badge is checked from the outside in, one pixel per ring: at the top left 524, 525, 526
    // and then the frame at 527, at the bottom right 639, 638 and the frame at 636.
    EXPECT_EQ(GetPixel(524, 455), FaceColour);
    EXPECT_EQ(GetPixel(639, 479), FaceColour);
    EXPECT_EQ(GetPixel(525, 456), LightColour);
    EXPECT_EQ(GetPixel(638, 478), LightColour);
    EXPECT_EQ(GetPixel(526, 457), FaceColour);
    EXPECT_EQ(GetPixel(527, 458), FrameColour);
    EXPECT_EQ(GetPixel(636, 476), FrameColour);
    // The credit text's top layer is yellow inside the badge.
    EXPECT_GT(CountColour(TextColour, 527, 458, 636, 476), 0);
    // The help panel and the sound panel are there.
    EXPECT_GT(CountColour(TextColour, 231, 402, 408, 466), 0);
    EXPECT_GT(CountColour(TextColour, 262, 466, 340, 479), 0);
    EXPECT_GT(CountColour(LightColour, 341, 466, 375, 479), 0);
}

TEST_F(HelpPanelTest, CreditBadgeDrawsTheMakerCreditInFiveLayers) {
    gs.makerCredit = "Anchor Works ";
    DrawCreditBadge();
    const std::vector<int> drawn = Region(527, 458, 636, 476);
    ClearScreen();
    // The fill is the badge's face in colour 9. The fourth text layer has the same colour, so it
    // does not show on the face and only cuts into the three layers of colour 1 beneath it.
    FillBox(527, 458, 636, 476, 9);
    SelectFont("TALLCAPS");
    const int colours[5] = {1, 1, 1, 9, 14};
    // Each layer sits one pixel further right and down, from (528, 458) to (532, 462), and the
    // last one drawn lies on top.
    for (int k = 0; k < 5; ++k) DrawTextAt(gs.currentFont, gs.makerCredit, 528 + k, 458 + k, 8, colours[k]);
    const std::vector<int> expected = Region(527, 458, 636, 476);
    EXPECT_EQ(drawn, expected);
    EXPECT_GT(CountColour(14, 527, 458, 636, 476), 0);
}

class SoundSwitchTest : public HelpPanelTest {};

// Both labels are three characters long, "On " by its trailing space, and the comparison below
// includes that space.
TEST_F(SoundSwitchTest, ToggleFlipsTheSwitchLabelAndForgetsTheInput) {
    struct Case {
        i16 before, after;
        const char* label;
    };
    const Case cases[] = {{1, 0, "Off"}, {0, 1, "On "}};
    for (const Case& c : cases) {
        gs.soundOn = c.before;
        gs.lastKey = std::string(1, 'S');  // not = "S": GCC 12 -O3 warns falsely (-Wrestrict) there
        gs.mouseButtons = 1;
        ToggleSound();
        EXPECT_EQ(gs.soundOn, c.after);
        EXPECT_EQ(gs.soundLabel, c.label);
        EXPECT_EQ(gs.lastKey, "");
        EXPECT_EQ(gs.mouseButtons, 0);
    }
}

TEST_F(SoundSwitchTest, LabelOnScreenFollowsTheSwitchAndTwoPressesRestoreIt) {
    // The toggle blanks and redraws the letters after the O, which both words share.
    auto label = [] { return Region(341, 466, 375, 479); };
    auto afterTheO = [] { return Region(351, 468, 370, 478); };
    gs.soundOn = 1;
    gs.soundLabel = "On ";
    DrawSoundPanel();
    const std::vector<int> withOn = label();
    const std::vector<int> onLetters = afterTheO();
    ASSERT_GT(Ink(withOn), 0);

    ToggleSound();
    EXPECT_NE(label(), withOn);
    const std::vector<int> offLetters = afterTheO();
    // A full drawing of the panel from gs serves as the reference for Off: the toggle's partial
    // redraw must have left the same letters.
    ClearScreen();
    DrawSoundPanel();
    EXPECT_EQ(afterTheO(), offLetters) << "the label must read Off";

    ToggleSound();
    EXPECT_EQ(gs.soundOn, 1);
    EXPECT_EQ(afterTheO(), onLetters) << "the label must read On again";
}

TEST_F(SoundSwitchTest, ToggleIsSilent) {
    // Starting from 0, the two toggles cover switching on as well as switching off.
    gs.soundOn = 0;
    const std::size_t before = HeadlessSoundEvents().size();
    ToggleSound();
    ToggleSound();
    EXPECT_EQ(HeadlessSoundEvents().size(), before);
}

}  // namespace
