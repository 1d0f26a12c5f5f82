// SPDX-License-Identifier: GPL-2.0-or-later
// Push buttons: the bevel, the label, the hot-key underline and a press that
// follows the pointer until the release.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "support/test_backend.h"
#include "platform/machine.h"
#include "support/machine_fixture.h"
#include "support/screen_fixture.h"
#include "support/png_reader.h"
#include "support/temp_folder.h"
#include "text/text.h"
#include "ui/buttons.h"
#include "core/mouse.h"

namespace {

// Draws buttons on a flooded graphics screen and reads the pixels back, then scripts mouse input
// to check how a held press behaves. The drawing tests compare single points or whole sets of ink
// with positions worked out from the label length. The press tests queue a script, read the mouse
// until the left button shows as down, and only then hand over to PressButton, which uses up the
// rest of the script. Background marks screen that no button has touched.
constexpr int Background = 4;

class Buttons : public MachineTest {
protected:
    // The mode is set before the fill, since the flood and all later pixel reads work on the
    // graphics screen.
    void SetUp() override {
        MachineTest::SetUp();
        SetGraphicsMode();
        UseRomFont();
        FillBox(0, 0, 639, 479, Background);
    }
};

// Both corners are included. A set has no drawing order, so two drawings compare equal when the
// same pixels carry the colour.
std::set<Pixel> InkIn(int x1, int y1, int x2, int y2, int colour) {
    std::set<Pixel> ink;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (GetPixel(x, y) == colour) ink.insert({x, y});
    return ink;
}

TEST_F(Buttons, FaceAndBevelFollowTheLabelLength) {
    // Points relative to the top-left corner or to the face's far corner.
    struct Point {
        // Picks the edge dx counts from: the face's right edge when true, its left edge otherwise.
        // fromBottom does the same for dy, so one table serves every label length.
        bool fromRight;
        int dx;
        bool fromBottom;
        int dy;
        int raised, pressed;
    };
    // The bevel is two pixels wide on each side, and the points three pixels out must still be
    // Background. The corner points settle which side owns the diagonal: (right + 1, y - 2)
    // belongs to the top edge, while (right + 1, y - 1) just below it belongs to the right edge.
    const Point points[] = {
        {false, 0, false, 0, FaceColour, FaceColour},
        {true, 0, true, 0, FaceColour, FaceColour},
        {false, -1, false, -1, LightColour, DarkColour},
        {false, -2, false, -2, LightColour, DarkColour},
        {false, -1, true, 1, LightColour, DarkColour},
        {false, -2, true, 2, LightColour, DarkColour},
        {true, 0, false, -1, LightColour, DarkColour},
        {true, 1, false, -2, LightColour, DarkColour},
        {false, 0, true, 1, DarkColour, FaceColour},
        {true, 1, true, 1, DarkColour, FaceColour},
        {true, 1, false, -1, DarkColour, FaceColour},
        {true, 2, true, 2, DarkColour, LightColour},
        {true, 2, false, -2, DarkColour, LightColour},
        {false, -1, true, 2, DarkColour, LightColour},
        {false, -3, false, 0, Background, Background},
        {true, 3, true, 0, Background, Background},
        {false, 0, false, -3, Background, Background},
        {true, 0, true, 3, Background, Background},
    };
    const std::string labels[] = {" Yes ", " No ", "Cancel", "X"};
    for (const std::string& label : labels) {
        for (bool pressed : {false, true}) {
            SCOPED_TRACE("'" + label + (pressed ? "' pressed" : "' raised"));
            FillBox(0, 0, 639, 479, Background);
            const int x = 100, y = 200;
            // Eight pixels for each character plus eight of margin: "Cancel" at x 100 puts the
            // right edge at 100 + 48 + 8 = 156.
            const int right = x + 8 * static_cast<int>(label.size()) + 8, bottom = y + 17;
            int hotKey = 0;
            if (pressed)
                DrawButtonPressed(x, y, label, hotKey);
            else
                DrawButton(x, y, label, hotKey);
            for (const Point& p : points) {
                const int px = (p.fromRight ? right : x) + p.dx;
                const int py = (p.fromBottom ? bottom : y) + p.dy;
                EXPECT_EQ(GetPixel(px, py), pressed ? p.pressed : p.raised) << "at " << px << "," << py;
            }
        }
    }
}

TEST_F(Buttons, LabelInBlackAndOnePixelLowerWhenPressed) {
    const std::string label = "Cancel";
    const int x = 60, y = 90, right = x + 8 * 6 + 8, bottom = y + 17;
    FillBox(0, 0, 639, 479, FaceColour);
    DrawTextAt(gs.romFont, label, x + 4, y + 2, 8, BlackColour);
    const std::set<Pixel> expected = InkIn(x - 2, y - 2, right + 2, bottom + 2, BlackColour);
    // With no ink in the reference, a button that drew no label at all would pass both
    // comparisons.
    ASSERT_FALSE(expected.empty());

    FillBox(0, 0, 639, 479, Background);
    int hotKey = 0;
    DrawButton(x, y, label, hotKey);
    EXPECT_EQ(InkIn(x - 2, y - 2, right + 2, bottom + 2, 0), expected);

    // The pressed label moves one pixel right as well as one down.
    std::set<Pixel> shifted;
    for (const Pixel& p : expected) shifted.insert({p.x + 1, p.y + 1});
    FillBox(0, 0, 639, 479, Background);
    DrawButtonPressed(x, y, label, hotKey);
    EXPECT_EQ(InkIn(x - 2, y - 2, right + 2, bottom + 2, 0), shifted);
}

TEST_F(Buttons, HotKeyUnderlinesItsLetterAndIsClampedToTheLabel) {
    struct Case {
        int hotKey, kept;
    };
    // The hot key counts letters from 1, and 0 means no underline. The drawing routines write the
    // clamped value back through the argument, so 9 on the five letters of HELLO comes back as 5.
    const Case cases[] = {{0, 0}, {1, 1}, {3, 3}, {5, 5}, {9, 5}};
    const std::string label = "HELLO";  // capitals: no ink on the underline rows
    const int x = 200, y = 300;
    for (const Case& c : cases) {
        for (bool pressed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "hot key " << c.hotKey << (pressed ? " pressed" : " raised"));
            FillBox(0, 0, 639, 479, Background);
            int hotKey = c.hotKey;
            if (pressed)
                DrawButtonPressed(x, y, label, hotKey);
            else
                DrawButton(x, y, label, hotKey);
            EXPECT_EQ(hotKey, c.kept);
            const int row = pressed ? y + 16 : y + 15;
            std::set<Pixel> expected;
            if (c.kept > 0) {
                // For hot key 3 on a raised button this gives 200 + 24 - 5 = 219, so the line
                // covers 219 to 227. The third letter's cell starts at 220, one pixel further
                // right.
                const int ux = x + 8 * c.kept - 5 + (pressed ? 1 : 0);
                for (int u = ux; u <= ux + 8; ++u) expected.insert({u, row});
            }
            // The whole width of the face is scanned, so a stray or overlong line fails too, and
            // hot key 0 must leave the row without ink.
            EXPECT_EQ(InkIn(x, row, x + 8 * 5 + 8, row, 0), expected);
        }
    }
}

// A press begun on the button at (100, 200); the label " Yes " makes the
// face reach (148, 217) and the hit area (98, 198) to (150, 219).
TEST_F(Buttons, PressAnswersWhetherTheReleaseWasOnTheButton) {
    struct Case {
        const char* name;
        std::string moves;
        int result;
    };
    const Case cases[] = {
        {"released where pressed", "", 1},
        {"slid off", "mouse 300 300\n", 0},
        {"slid off and back", "mouse 300 300\nmouse 140 210\n", 1},
        {"released on the outer bevel corner", "mouse 98 198\n", 1},
        {"released on the far bevel corner", "mouse 150 219\n", 1},
        {"released one pixel right of the bevel", "mouse 151 210\n", 0},
        {"released one pixel below the bevel", "mouse 120 220\n", 0},
    };
    const std::string label = " Yes ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from a flooded screen, so nothing drawn by the case before can
        // affect the comparison below.
        SetUp();
        HeadlessSetScript("mouse 110 205\npress left\n" + c.moves + "release left\n");
        // PressButton is entered with the button already down. The limit of ten reads keeps a
        // press that never arrives from hanging the test.
        for (int reads = 0; gs.mouseButtons != 1 && reads < 10; ++reads) ReadMouse();
        ASSERT_EQ(gs.mouseButtons, 1);
        int hotKey = 2;
        EXPECT_EQ(PressButton(100, 200, label, hotKey), c.result);
        EXPECT_EQ(gs.mouseButtons, 0);
        // Whatever the answer, the button is left raised.
        const auto after = ScreenCopy();
        // Drawing the raised button over itself changes no pixel, so a difference means
        // PressButton left another look behind.
        DrawButton(100, 200, label, hotKey);
        EXPECT_TRUE(after == ScreenCopy());
    }
}

TEST_F(Buttons, PressedLookFollowsThePointerOffAndBackOn) {
    // Screens taken while the button is held: after sliding off, back on,
    // and off once more.
    TempFolder folder;
    const std::string label = " No ";
    const int x = 100, y = 200, right = x + 8 * 4 + 8, bottom = y + 17;
    // Taking the pixel reader as an argument lets the live screen and a saved picture be scanned
    // in the same order, so the lists match position by position.
    auto region = [&](auto pixelAt) {
        std::vector<int> pixels;
        for (int py = y - 2; py <= bottom + 2; ++py)
            for (int px = x - 2; px <= right + 2; ++px) pixels.push_back(pixelAt(px, py));
        return pixels;
    };
    int hotKey = 2;
    DrawButton(x, y, label, hotKey);
    const std::vector<int> raised = region([](int px, int py) { return GetPixel(px, py); });
    DrawButtonPressed(x, y, label, hotKey);
    const std::vector<int> pressed = region([](int px, int py) { return GetPixel(px, py); });
    // Wipes the reference drawings, so any button in the screenshots was drawn by PressButton
    // itself.
    FillBox(0, 0, 639, 479, Background);

    const std::string shots[] = {folder.File("off.png"), folder.File("on.png"), folder.File("off2.png")};
    // The face ends at x 140, so (120, 210) is on the button while (300, 300) and (20, 20) are off
    // it. The release comes at the last of these, hence the answer 0.
    HeadlessSetScript("mouse 110 205\npress left\nmouse 300 300\nscreenshot " + shots[0] +
                      "\nmouse 120 210\nscreenshot " + shots[1] + "\nmouse 20 20\nscreenshot " + shots[2] +
                      "\nrelease left\n");
    for (int reads = 0; gs.mouseButtons != 1 && reads < 10; ++reads) ReadMouse();
    ASSERT_EQ(gs.mouseButtons, 1);
    EXPECT_EQ(PressButton(x, y, label, hotKey), 0);
    const std::vector<int>* expected[] = {&raised, &pressed, &raised};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(shots[i]);
        const DecodedPng png = ReadIndexedPng(shots[i]);
        ASSERT_TRUE(png.ok);
        EXPECT_TRUE(region([&](int px, int py) { return png.IndexAt(px, py); }) == *expected[i]);
    }
}

}  // namespace
