// SPDX-License-Identifier: GPL-2.0-or-later
// The mouse sensitivity dialog, driven by scripted mouse and keys: its
// limits, the arrow repeat, the drag, Save and Cancel, and the screen it
// leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/setmouse.h"
#include "core/game_state.h"
#include "platform/pc/devices.h"
#include "platform/pc/files.h"
#include "support/test_backend.h"
#include "platform/machine.h"
#include "support/machine_fixture.h"
#include "support/screen_fixture.h"
#include "text/text.h"
#include "core/mouse.h"

namespace {

constexpr int X = 100;  // the dialog's corner
constexpr int Y = 120;

// After the last input a line that is no command: a dialog that asks for
// more input than the script gives stops the machine instead of waiting.
constexpr const char* PastTheEnd = "wait 0.01\nthe dialog asked for more input than this script gives\n";

// Screens taken by the script's "state" command while the dialog runs.
std::vector<std::vector<std::uint8_t>>& Snapshots() {
    static std::vector<std::vector<std::uint8_t>> snapshots;
    return snapshots;
}

std::string TakeSnapshot() {
    Snapshots().push_back(ScreenCopy());
    return "";
}

constexpr const char* Snapshot = "state /dev/null\n";

int At(const std::vector<std::uint8_t>& screen, int rx, int ry) {
    return screen[static_cast<std::size_t>((Y + ry) * ScreenWidth + X + rx)];
}

std::string MouseAt(int rx, int ry) {
    return "mouse " + std::to_string(X + rx) + " " + std::to_string(Y + ry) + "\n";
}

// Pointer travel of 60 mickeys each way: 8 pixels per `ratio` mickeys
// across, per twice as many down.
struct Travel {
    int x = 0, y = 0;
    bool operator==(const Travel&) const = default;
};

Travel DriverTravel() {
    MouseSetRange(0, 639, 0, 479);
    TheMouse().SetPosition(0, 0);
    TheMouse().MoveByMickeys(60, 60);
    return {TheMouse().X(), TheMouse().Y()};
}

Travel TravelOfRatio(int n) { return {480 / n, 480 / (2 * n)}; }

class MouseDialog : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadScreenData(Pictures::Left));
        UseRomFont();
        SetStateWriter(&TakeSnapshot);
        Snapshots().clear();
    }

    // Opens the dialog with the driver at `start` and runs the script.
    void Run(int start, const std::string& script) {
        sensitivity = static_cast<std::int16_t>(start);
        MouseSetSensitivity(start, 2 * start);
        HeadlessSetScript(script + PastTheEnd);
        EditMouseSensitivity(X, Y, sensitivity);
    }

    std::int16_t sensitivity = 8;
};

// ---- Arrows ------------------------------------------------------------------

constexpr int LeftArrowX = 15, RightArrowX = 183, StripY = 87;

struct ArrowCase {
    const char* name;
    int start;
    int arrowX;
    double hold;
    int expected;
};

TEST_F(MouseDialog, HoldingAnArrowStepsOnceTheClockMovesThenEveryFifthOfASecond) {
    const ArrowCase cases[] = {
        {"right, short hold", 8, RightArrowX, 0.1, 9},
        {"right, two steps", 8, RightArrowX, 0.35, 10},
        {"right, three steps", 8, RightArrowX, 0.5, 11},
        {"left, three steps", 8, LeftArrowX, 0.5, 5},
        {"left at the lower limit", 1, LeftArrowX, 0.5, 1},
        {"right at the upper limit", 15, RightArrowX, 0.5, 15},
        {"right stops at the upper limit", 14, RightArrowX, 0.5, 15},
        {"left stops at the lower limit", 2, LeftArrowX, 0.5, 1},
    };
    for (const ArrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Run(c.start, MouseAt(c.arrowX, StripY) + "press left\nwait " + std::to_string(c.hold) +
                         "\nrelease left\ntype s\n");
        EXPECT_EQ(sensitivity, c.expected);
        EXPECT_EQ(DriverTravel(), TravelOfRatio(c.expected));
    }
}

TEST_F(MouseDialog, TheArrowsMoveTheDriverAtEveryStep) {
    // Two mickeys after one step to the right: 16 / 9 pixels, not 16 / 8.
    Run(8, MouseAt(RightArrowX, StripY) + "press left\nwait 0.1\nmove 2 0\nrelease left\ntype c\n");
    EXPECT_EQ(gs.mouseX, X + RightArrowX + 1);
    EXPECT_EQ(sensitivity, 8) << "Cancel keeps the old value";
    EXPECT_EQ(DriverTravel(), TravelOfRatio(8)) << "and puts the driver back to it";
}

TEST_F(MouseDialog, AnArrowIsDrawnPressedWhileHeldAndRaisedAfter) {
    Run(8, MouseAt(LeftArrowX, StripY) + "press left\nwait 0.1\n" + Snapshot + "release left\n" + Snapshot +
               "type c\n");
    ASSERT_EQ(Snapshots().size(), 2u);
    const auto& held = Snapshots()[0];
    const auto& after = Snapshots()[1];
    // Outer top-left and bottom-right bevel lines of the left arrow.
    EXPECT_EQ(At(held, 5, 79), 8);
    EXPECT_EQ(At(held, 27, 97), 15);
    EXPECT_EQ(At(after, 5, 79), 15);
    EXPECT_EQ(At(after, 27, 97), 8);
    // The arrow's line moves one pixel right and down while pressed.
    EXPECT_EQ(At(held, 22, 89), 8);
    EXPECT_EQ(At(held, 17, 88), 7);
    EXPECT_EQ(At(after, 17, 88), 8);
    EXPECT_EQ(At(after, 22, 89), 7);
}

// ---- Dragging the thumb ----------------------------------------------------------

TEST_F(MouseDialog, ADragMovesTheValueBySixPixelStepsAndTheDriverOnlyOnRelease) {
    // v = 1, thumb at 36..52. One mickey is 8 pixels at ratio 1: 40 -> 48 is
    // one step; two mickeys more are 16 pixels while the driver still has 1
    // (two steps), but would be only 8 had the first step reached it.
    Run(1, MouseAt(40, StripY) + "press left\nmove 1 0\nmove 2 0\nrelease left\ntype s\n");
    EXPECT_EQ(sensitivity, 4);
    EXPECT_EQ(DriverTravel(), TravelOfRatio(4));
}

struct DragCase {
    const char* name;
    int start;
    int to;        // pointer x of the drag's second position
    int expected;  // value after the drag
};

TEST_F(MouseDialog, DragSteps) {
    // Thumb at 8v + 28; the press is 4 pixels inside it.
    const DragCase cases[] = {
        {"inside the dead zone", 8, 92 + 4 + 6, 8},
        {"just past it", 8, 92 + 4 + 7, 9},
        {"twelve pixels are one step", 8, 92 + 4 + 12, 9},
        {"two steps", 8, 92 + 4 + 13, 10},
        {"left", 8, 92 + 4 - 13, 6},
        {"stops at 15", 14, 140 + 4 + 27, 15},
        {"stops at 1", 2, 44 + 4 - 16, 1},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Run(c.start, MouseAt(8 * c.start + 28 + 4, StripY) + "press left\n" + MouseAt(c.to, StripY) +
                         "release left\ntype s\n");
        EXPECT_EQ(sensitivity, c.expected);
    }
}

TEST_F(MouseDialog, LeavingTheStripEndsTheDragLikeARelease) {
    // Two steps, then out of the strip; the button still held far to the
    // right changes nothing more.
    Run(8, MouseAt(96, StripY) + "press left\n" + MouseAt(109, StripY) + MouseAt(109, 60) + MouseAt(160, StripY) +
               "wait 0.3\n" + Snapshot + "release left\ntype s\n");
    EXPECT_EQ(sensitivity, 10);
    EXPECT_EQ(DriverTravel(), TravelOfRatio(10));
    ASSERT_EQ(Snapshots().size(), 1u);
    const int tx = 8 * 10 + 28;
    EXPECT_EQ(At(Snapshots()[0], tx + 16, 90), 8) << "the thumb is raised again while the button is held";
}

TEST_F(MouseDialog, TheThumbIsDrawnPressedWhileHeldAndLeavesNoTraceWhenItMoves) {
    // From 8 (thumb at 92) two steps right while held, then released.
    Run(8, MouseAt(96, StripY) + "press left\n" + MouseAt(109, StripY) + "wait 0.05\n" + Snapshot + "release left\n" +
               Snapshot + "type c\n");
    ASSERT_EQ(Snapshots().size(), 2u);
    const int tx = 8 * 10 + 28;
    const auto& held = Snapshots()[0];
    const auto& after = Snapshots()[1];
    EXPECT_EQ(At(held, tx - 1, 79), 8) << "pressed: dark top";
    EXPECT_EQ(At(held, tx - 1, 90), 8) << "pressed: dark left";
    EXPECT_EQ(At(held, tx + 16, 90), 15) << "pressed: light right";
    EXPECT_EQ(At(held, tx, 96), 15) << "pressed: light bottom";
    EXPECT_EQ(At(after, tx - 1, 96), 15) << "raised: the left line reaches the bottom";
    for (const auto* screen : {&held, &after})
        for (int ry = 79; ry <= 96; ++ry)
            for (int rx = 91; rx < tx - 1; ++rx) EXPECT_EQ(At(*screen, rx, ry), 7) << "old thumb at " << rx << "," << ry;
}

// ---- Save, Cancel, keys --------------------------------------------------------

struct CloseCase {
    const char* name;
    std::string closing;
    int expected;
};

TEST_F(MouseDialog, SaveKeepsTheValueCancelRestoresTheDriver) {
    const std::string twoSteps = MouseAt(RightArrowX, StripY) + "press left\nwait 0.35\nrelease left\n";
    const CloseCase cases[] = {
        {"key S", "type S\n", 10},
        {"key s", "type s\n", 10},
        {"key C", "type C\n", 8},
        {"key c", "type c\n", 8},
        {"Save button", MouseAt(40, 55) + "click left\n", 10},
        {"Cancel button", MouseAt(160, 55) + "click left\n", 8},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Run(8, twoSteps + c.closing);
        EXPECT_EQ(sensitivity, c.expected);
        EXPECT_EQ(DriverTravel(), TravelOfRatio(c.expected));
    }
}

TEST_F(MouseDialog, OtherKeysAndPressesBesideTheControlsDoNothing) {
    Run(8, "type x\n" + MouseAt(100, 20) + "click left\n" + MouseAt(100, 55) + "click left\n" +
               "press right\n" + MouseAt(RightArrowX, StripY) + "wait 0.3\nrelease right\ntype s\n");
    EXPECT_EQ(sensitivity, 8);
}

TEST_F(MouseDialog, ThePointerIsShownAndStaysConfinedAfterTheDialog) {
    MouseShow();
    Run(8, MouseAt(RightArrowX, StripY) + "click left\n" + MouseAt(96, StripY) + "press left\n" +
               MouseAt(110, StripY) + "release left\n" + MouseAt(40, 55) + "press left\n" + MouseAt(40, 20) +
               "release left\nmouse 639 479\ntype c\n");
    EXPECT_TRUE(TheMouse().Visible());
    ReadMouse();
    EXPECT_EQ(gs.mouseX, 630);
    EXPECT_EQ(gs.mouseY, 470);
}

struct PressZoneCase {
    const char* name;
    int rx, ry;    // a click, or the start of a drag 13 pixels to the right
    bool drag;
    int expected;  // the value kept by "S" afterwards (8 before)
};

TEST_F(MouseDialog, EachControlAnswersInsideItsEdgesOnly) {
    // Thumb at 92..108 for 8; the edges themselves are outside every control.
    // An arrow steps once the clock has moved, so it is held a moment.
    const PressZoneCase cases[] = {
        {"left arrow, inside its left edge", 7, StripY, false, 7},
        {"left arrow, its left edge", 6, StripY, false, 8},
        {"left arrow, inside its right edge", 24, StripY, false, 7},
        {"left arrow, its right edge", 25, StripY, false, 8},
        {"right arrow, inside its left edge", 175, StripY, false, 9},
        {"right arrow, its left edge", 174, StripY, false, 8},
        {"right arrow, inside its right edge", 192, StripY, false, 9},
        {"right arrow, its right edge", 193, StripY, false, 8},
        {"strip, inside its top", LeftArrowX, 81, false, 7},
        {"strip, its top", LeftArrowX, 80, false, 8},
        {"strip, inside its bottom", LeftArrowX, 94, false, 7},
        {"strip, its bottom", LeftArrowX, 95, false, 8},
        {"thumb, inside its left edge", 93, StripY, true, 10},
        {"thumb, its left edge", 92, StripY, true, 8},
        {"thumb, inside its right edge", 107, StripY, true, 10},
        {"thumb, its right edge", 108, StripY, true, 8},
    };
    for (const PressZoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const std::string press = c.drag ? MouseAt(c.rx, c.ry) + "press left\n" + MouseAt(c.rx + 13, c.ry) +
                                               "release left\n"
                                         : MouseAt(c.rx, c.ry) + "press left\nwait 0.1\nrelease left\n";
        Run(8, press + "type s\n");
        EXPECT_EQ(sensitivity, c.expected);
    }
}

struct ButtonZoneCase {
    const char* name;
    int rx, ry;
    char otherwise;  // the key that closes the dialog when the click does not
    int expected;
};

TEST_F(MouseDialog, SaveAndCancelAnswerInsideTheirEdgesOnly) {
    // One step to 9 first; a click beside Save is followed by "C", one beside Cancel by "S".
    const ButtonZoneCase cases[] = {
        {"Save, inside its left edge", 9, 55, 'c', 9},     {"Save, its left edge", 8, 55, 'c', 8},
        {"Save, inside its right edge", 67, 55, 'c', 9},   {"Save, its right edge", 68, 55, 'c', 8},
        {"Cancel, inside its left edge", 133, 55, 's', 8}, {"Cancel, its left edge", 132, 55, 's', 9},
        {"Cancel, inside its right edge", 191, 55, 's', 8}, {"Cancel, its right edge", 192, 55, 's', 9},
        {"Cancel, the row's top", 160, 45, 's', 8},        {"Cancel, above the row", 160, 44, 's', 9},
        {"Cancel, the row's bottom", 160, 64, 's', 8},     {"Cancel, below the row", 160, 65, 's', 9},
    };
    for (const ButtonZoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Run(8, MouseAt(RightArrowX, StripY) + "press left\nwait 0.1\nrelease left\n" + MouseAt(c.rx, c.ry) +
                   "click left\ntype " + c.otherwise + "\n");
        EXPECT_EQ(sensitivity, c.expected);
        EXPECT_EQ(DriverTravel(), TravelOfRatio(c.expected));
    }
}

// ---- Drawing -----------------------------------------------------------------

// Leftmost and rightmost columns of white ink in the value area.
struct InkSpan {
    int left = 1000, right = -1;
};

InkSpan WhiteInk(const std::vector<std::uint8_t>& screen) {
    InkSpan span;
    for (int ry = 36; ry <= 65; ++ry)
        for (int rx = 75; rx <= 125; ++rx)
            if (At(screen, rx, ry) == 15) {
                span.left = std::min(span.left, rx);
                span.right = std::max(span.right, rx);
            }
    return span;
}

TEST_F(MouseDialog, TheValueIsCentredByItsLengthAndTheThumbSitsAtEightTimesIt) {
    std::vector<std::vector<std::uint8_t>> screens;
    for (int v : {1, 8, 11, 15}) {
        SetUp();
        Run(v, std::string(Snapshot) + "type c\n");
        ASSERT_EQ(Snapshots().size(), 1u);
        screens.push_back(Snapshots()[0]);
        const int tx = 8 * v + 28;
        SCOPED_TRACE("value " + std::to_string(v));
        EXPECT_EQ(At(screens.back(), tx - 1, 79), 15);
        EXPECT_EQ(At(screens.back(), tx - 1, 90), 15);
        EXPECT_EQ(At(screens.back(), tx + 16, 90), 8);
        EXPECT_EQ(At(screens.back(), tx, 96), 8);
        EXPECT_EQ(At(screens.back(), tx - 2, 90), 7);
        EXPECT_EQ(At(screens.back(), tx + 17, 90), 7);
    }
    const InkSpan one = WhiteInk(screens[0]);
    const InkSpan eleven = WhiteInk(screens[2]);
    ASSERT_LE(one.left, one.right);
    EXPECT_GE(one.left, 92);
    EXPECT_LT(one.right, 92 + 18);
    EXPECT_EQ(eleven.left, one.left - 9) << "two digits start 9 pixels further left";
    EXPECT_EQ(eleven.right, one.right + 9);
    const InkSpan eight = WhiteInk(screens[1]);
    EXPECT_GE(eight.left, 92);
    EXPECT_GE(WhiteInk(screens[3]).left, 83);
    EXPECT_LT(WhiteInk(screens[3]).left, 92);
}

TEST_F(MouseDialog, TheScreenUnderTheDialogIsRestoredExactly) {
    for (int i = 0; i < 40; ++i) FillBox(X - 20 + 7 * i, Y - 10 + 3 * i, X + 40 + 5 * i, Y + 30 + 2 * i, i % 16);
    const std::vector<std::uint8_t> before = ScreenCopy();
    Run(8, MouseAt(RightArrowX, StripY) + "press left\nwait 0.1\nrelease left\n" + MouseAt(96 + 8, StripY) +
               "press left\n" + MouseAt(130, StripY) + "release left\n" + Snapshot + "type s\n");
    ASSERT_EQ(Snapshots().size(), 1u);
    EXPECT_NE(Snapshots()[0], before) << "the dialog was drawn";
    EXPECT_EQ(ScreenCopy(), before);
}

TEST_F(MouseDialog, TheTitleAndButtonsAreDrawn) {
    Run(8, std::string(Snapshot) + "type c\n");
    ASSERT_EQ(Snapshots().size(), 1u);
    const auto& s = Snapshots()[0];
    EXPECT_EQ(At(s, 0, 0), 7);
    EXPECT_EQ(At(s, 1, 1), 15);
    EXPECT_EQ(At(s, 199, 99), 15);
    EXPECT_EQ(At(s, 100, 32), 15);
    EXPECT_EQ(At(s, 100, 75), 7);
    EXPECT_EQ(At(s, 100, 76), 15);
    EXPECT_EQ(At(s, 100, 77), 7);
    // Save and Cancel: raised bevels, the first letters underlined.
    EXPECT_EQ(At(s, 8, 44), 15);
    EXPECT_EQ(At(s, 132, 44), 15);
    EXPECT_EQ(At(s, 10 + 8 * 2 - 5, 46 + 15), 0);
    EXPECT_EQ(At(s, 134 + 8 * 1 - 5, 46 + 15), 0);
    // The arrows' triangles are glyphs 17 and 16 of the thin 8 x 8 font, in dark grey.
    SelectFont("THIN8X8");
    const struct {
        char glyph;
        int gx, gy;
    } arrows[] = {{17, 8, 81}, {16, 185, 81}};
    for (const auto& arrow : arrows) {
        FillBox(0, 0, 15, 15, 7);
        DrawTextAt(gs.currentFont, std::string(1, arrow.glyph), 0, 0, 8, 8);
        for (int gy = 0; gy < 8; ++gy)
            for (int gx = 0; gx < 7; ++gx)
                EXPECT_EQ(At(s, arrow.gx + gx, arrow.gy + gy) == 8, GetPixel(gx, gy) == 8)
                    << "glyph " << int(arrow.glyph) << " at " << gx << "," << gy;
    }
    int titleInk = 0;
    for (int rx = 25; rx < 25 + 9 * 17; ++rx)
        for (int ry = 2; ry < 32; ++ry) titleInk += At(s, rx, ry) == 15 ? 1 : 0;
    EXPECT_GT(titleInk, 100) << "the title is drawn in white";
}

}  // namespace
