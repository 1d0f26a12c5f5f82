// SPDX-License-Identifier: GPL-2.0-or-later
// The "Are you sure?" box: answered by its buttons or by Y and N, and gone
// without a trace when it closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/game_state.h"
#include "platform/pc/devices.h"
#include "support/test_backend.h"
#include "platform/machine.h"
#include "support/machine_fixture.h"
#include "support/screen_fixture.h"
#include "support/png_reader.h"
#include "support/temp_folder.h"
#include "text/text.h"
#include "core/mouse.h"
#include "ui/newyesno.h"

namespace {

// The box at (200, 150): Yes answers to x 216..266, No to 279..321, both on
// rows 190..209.
constexpr int BoxX = 200;
constexpr int BoxY = 150;

class YesNo : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        SetGraphicsMode();
        UseRomFont();
        // A pattern under the box, so that a restore that misses shows.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) SetPixel(x, y, (x * 7 + y * 3) % 16);
        MouseShow();
        MouseSetPosition(50, 60);
    }
};

// The box reads the pointer once before it opens; a first, empty input lets
// that reading pass before the script moves the pointer.
const std::string Opened = "wait 0.01\n";

std::string Click(int x, int y) {
    return "mouse " + std::to_string(x) + " " + std::to_string(y) + "\nclick left\n";
}

TEST_F(YesNo, AnsweredByTheButtonsOrTheLetters) {
    struct Case {
        const char* name;
        std::string script;
        int answer;
    };
    const Case cases[] = {
        {"y", "key y\n", 1},
        {"Y", "key Y\n", 1},
        {"n", "key n\n", 0},
        {"N", "key N\n", 0},
        {"other keys are ignored", "key Esc\nkey q\nkey Enter\nkey y\n", 1},
        {"Yes button", Click(BoxX + 30, BoxY + 50), 1},
        {"No button", Click(BoxX + 100, BoxY + 50), 0},
        {"Yes button at its left and top edge", Click(BoxX + 16, BoxY + 40), 1},
        {"No button at its right and bottom edge", Click(BoxX + 121, BoxY + 59), 0},
        {"between the buttons, then y", Click(BoxX + 72, BoxY + 50) + "key y\n", 1},
        {"between the buttons, then n", Click(BoxX + 72, BoxY + 50) + "key n\n", 0},
        {"above the button row, then y", Click(BoxX + 30, BoxY + 39) + "key y\n", 1},
        {"below the button row, then n", Click(BoxX + 30, BoxY + 60) + "key n\n", 0},
        {"Yes pressed and released off it, then n",
         "mouse 230 200\npress left\nmouse 270 175\nrelease left\nkey n\n", 0},
        {"No pressed and released off it, then y",
         "mouse 300 200\npress left\nmouse 300 170\nrelease left\nkey y\n", 1},
        {"right button on Yes, then n", "mouse 230 200\nclick right\nkey n\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const auto before = ScreenCopy();
        HeadlessSetScript(c.script);
        EXPECT_EQ(AskYesNo(BoxX, BoxY), c.answer);
        EXPECT_TRUE(before == ScreenCopy()) << "the box left pixels behind";
    }
}

TEST_F(YesNo, BoxIsDrawnWithItsQuestionAndButtons) {
    TempFolder folder;
    const std::string shot = folder.File("box.png");
    HeadlessSetScript("key Tab\nscreenshot " + shot + "\nkey y\n");
    ASSERT_EQ(AskYesNo(BoxX, BoxY), 1);
    const DecodedPng png = ReadIndexedPng(shot);
    ASSERT_TRUE(png.ok);
    const int x = BoxX, y = BoxY;
    struct Point {
        int dx, dy, colour;
    };
    const Point points[] = {
        {0, 0, FaceColour}, {138, 67, FaceColour}, {138, 0, FaceColour}, {1, 1, LightColour},
        {137, 66, LightColour}, {137, 1, LightColour}, {1, 66, LightColour}, {2, 32, LightColour},
        {136, 32, LightColour}, {2, 34, FaceColour}, {17, 41, FaceColour}, {15, 39, LightColour},
        {67, 60, DarkColour}, {80, 41, FaceColour}, {78, 39, LightColour}, {122, 60, DarkColour},
        {28, 56, BlackColour}, {36, 56, BlackColour}, {91, 56, BlackColour}, {99, 56, BlackColour},
    };
    for (const Point& p : points)
        EXPECT_EQ(png.IndexAt(x + p.dx, y + p.dy), p.colour) << "at +" << p.dx << ",+" << p.dy;
    // Just outside, the pattern is untouched.
    EXPECT_EQ(png.IndexAt(x + 139, y + 30), ((x + 139) * 7 + (y + 30) * 3) % 16);
    EXPECT_EQ(png.IndexAt(x + 30, y + 68), ((x + 30) * 7 + (y + 68) * 3) % 16);
    // The question: black shadow and white face in the upper half.
    int black = 0, white = 0;
    for (int py = y + 2; py <= y + 31; ++py) {
        for (int px = x + 12; px <= x + 135; ++px) {
            black += png.IndexAt(px, py) == BlackColour;
            white += png.IndexAt(px, py) == LightColour;
        }
    }
    EXPECT_GT(black, 50);
    EXPECT_GT(white, 50);
}

TEST_F(YesNo, PointerIsPutBackWhereItWas) {
    struct Case {
        const char* name;
        int oldX, oldY;
        std::string script;
    };
    const Case cases[] = {
        {"outside the box, answered by key", 50, 60, "key y\n"},
        {"outside the box, answered by a click", 600, 400, Click(BoxX + 100, BoxY + 50)},
        {"inside the box, moved to a button", BoxX + 30, BoxY + 10, Click(BoxX + 30, BoxY + 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        MouseSetPosition(c.oldX, c.oldY);
        HeadlessSetScript(Opened + c.script);
        AskYesNo(BoxX, BoxY);
        EXPECT_EQ(TheMouse().X(), c.oldX);
        EXPECT_EQ(TheMouse().Y(), c.oldY);
    }
}

TEST_F(YesNo, PointerOutsideIsBroughtToTheBottomOfTheBoxAndKeptInIt) {
    // Horizontal motion is a pixel a mickey, vertical half a pixel. Only a
    // pointer that starts at (x + 72, y + 65) reaches Yes with the first
    // move; only one held inside the box reaches it from (0, 0).
    struct Case {
        const char* name;
        std::string script;
    };
    const Case cases[] = {
        {"moved to the bottom centre", "move -42 -30\nclick left\nkey n\n"},
        {"kept inside the box", "mouse 0 0\nmove 28 88\nclick left\nkey n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        HeadlessSetScript(Opened + c.script);
        EXPECT_EQ(AskYesNo(BoxX, BoxY), 1);
    }
}

// Where the pointer stands while the box waits: a `state` line notes it.
Pixel& PointerWhileOpen() {
    static Pixel at;
    return at;
}

std::string NotePointer() {
    PointerWhileOpen() = {TheMouse().X(), TheMouse().Y()};
    return "{}";
}

// A pointer outside (x .. x + 138, y + 2 .. y + 65) goes to (x + 72, y + 65);
// one inside stays, held only by the box's range (x + 2 .. x + 136).
TEST_F(YesNo, PointerOutsideTheBoxGoesToItsBottomCentreOneOnItsEdgeStays) {
    struct Case {
        const char* name;
        int dx, dy;
        bool moved;
    };
    const Case cases[] = {
        {"left of the box", -1, 30, true},      {"on its left edge", 0, 30, false},
        {"on its right edge", 138, 30, false},  {"right of the box", 139, 30, true},
        {"above the range", 30, 1, true},       {"on the range's top", 30, 2, false},
        {"on the range's bottom", 30, 65, false}, {"below the range", 30, 66, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SetStateWriter(&NotePointer);
        PointerWhileOpen() = {-1, -1};
        MouseSetPosition(BoxX + c.dx, BoxY + c.dy);
        HeadlessSetScript(Opened + "state /dev/null\nkey y\n");
        EXPECT_EQ(AskYesNo(BoxX, BoxY), 1);
        const Pixel expected = c.moved ? Pixel{BoxX + 72, BoxY + 65}
                                       : Pixel{std::clamp(BoxX + c.dx, BoxX + 2, BoxX + 136), BoxY + c.dy};
        EXPECT_EQ(PointerWhileOpen().x, expected.x);
        EXPECT_EQ(PointerWhileOpen().y, expected.y);
    }
    SetStateWriter(nullptr);
}

}  // namespace
