// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated mouse driver: counted show/hide, range, hide region, cursor
// masks, sensitivity and the interrupt functions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/pc/devices.h"
#include "platform/machine.h"
#include "platform/pc/mouse_driver.h"
#include "support/machine_fixture.h"

namespace {

// ---- Show and hide ------------------------------------------------------------

struct CounterCase {
    std::string calls;  // 'S' show, 'H' hide
    int counter;
};

// After a reset the counter is -1, each hide lowers it and each show raises it to 0 at most.
// "HHSSS" runs -2, -3, -2, -1, 0. In "SSSH" the extra shows do not add up, so a single hide gives
// -1.
TEST(MouseDriverCounter, ShowNeverRisesAboveZeroAndHidesAreCounted) {
    const std::vector<CounterCase> cases = {
        {"", -1},     {"S", 0},    {"SS", 0},    {"SH", -1},   {"HS", -1},
        {"HHSS", -1}, {"HHSSS", 0}, {"SSSH", -1}, {"HHHH", -5}, {"SHSHS", 0},
    };
    for (const CounterCase& c : cases) {
        MouseDriver mouse;
        mouse.Reset();
        for (char call : c.calls) (call == 'S') ? mouse.Show() : mouse.Hide();
        EXPECT_EQ(mouse.ShowCounter(), c.counter) << c.calls;
        // Only a counter of exactly zero shows the pointer; no hide region is set here that could
        // hide it as well.
        EXPECT_EQ(mouse.Visible(), c.counter == 0) << c.calls;
    }
}

// ---- Range and position -------------------------------------------------------

struct RangeCase {
    int minX, maxX, minY, maxY;  // as handed to functions 7 and 8
    int setX, setY;              // then function 4
    int x, y;                    // what the driver holds
};

TEST(MouseDriverRange, PositionNeverLeavesTheRange) {
    const std::vector<RangeCase> cases = {
        {344, 626, 41, 399, 0, 0, 344, 41},
        {344, 626, 41, 399, 639, 479, 626, 399},
        {344, 626, 41, 399, 485, 220, 485, 220},
        {626, 344, 399, 41, 700, -5, 626, 41},   // min and max swapped
        {0, 639, 0, 479, -20, 900, 0, 479},
        {100, 100, 200, 200, 5, 5, 100, 200},    // a single point
    };
    for (const RangeCase& c : cases) {
        MouseDriver mouse;
        mouse.Reset();
        // The ranges are set before the position, so it is SetPosition that has to clamp. Swapped
        // limits are put in order: 626 and 344 still mean 344..626, and a request for 700 ends at
        // 626.
        mouse.SetHorizontalRange(c.minX, c.maxX);
        mouse.SetVerticalRange(c.minY, c.maxY);
        mouse.SetPosition(c.setX, c.setY);
        EXPECT_EQ(mouse.X(), c.x) << c.minX << ".." << c.maxX << " set " << c.setX;
        EXPECT_EQ(mouse.Y(), c.y) << c.minY << ".." << c.maxY << " set " << c.setY;
    }
}

TEST(MouseDriverRange, SettingARangeMovesAPointerOutsideIntoIt) {
    MouseDriver mouse;
    mouse.Reset();
    mouse.SetPosition(10, 470);
    // The pointer moves in at once, without waiting for the next motion, and only on the axis
    // whose range was set: x goes from 10 to 344 while y stays at 470.
    mouse.SetHorizontalRange(344, 626);
    EXPECT_EQ(mouse.X(), 344);
    EXPECT_EQ(mouse.Y(), 470);
    mouse.SetVerticalRange(41, 399);
    EXPECT_EQ(mouse.Y(), 399);
}

TEST(MouseDriverRange, MotionStopsAtTheRangeEdge) {
    MouseDriver mouse;
    mouse.Reset();
    mouse.SetHorizontalRange(100, 200);
    mouse.SetVerticalRange(100, 200);
    mouse.SetPosition(150, 150);
    // At the default sensitivity this asks for 500 pixels right and 250 up, far past the range on
    // both axes.
    mouse.MoveByMickeys(500, -500);
    EXPECT_EQ(mouse.X(), 200);
    EXPECT_EQ(mouse.Y(), 100);
}

TEST(MouseDriverRevision, BumpedExactlyWhenThePointerLooksDifferent) {
    MouseDriver mouse;
    mouse.Reset();
    mouse.Show();
    struct Step {
        const char* what;
        std::function<void()> call;
        bool bumps;
    };
    // The screen mask is all zero and the cursor mask has bits in its first row only. The hot spot
    // (8, 8) decides which region counts as under the pointer in the last step.
    const PointerShape sight{8, 8, {}, {0x0180}};
    // The steps share one driver and depend on their order. The single mickey down is half a
    // pixel, so nothing visible moves. Two hides take the counter to -2, so the first show reaches
    // only -1 and the second brings the pointer back. It then stands at (12, 12) with its image
    // over 4..19, which touches the last region but not the one at 300.
    const std::vector<Step> steps = {
        {"move", [&] { mouse.SetPosition(10, 10); }, true},
        {"same place again", [&] { mouse.SetPosition(10, 10); }, false},
        {"five mickeys right", [&] { mouse.MoveByMickeys(5, 0); }, true},
        {"half a pixel down", [&] { mouse.MoveByMickeys(0, 1); }, false},
        {"pushed against the edge", [&] { mouse.SetHorizontalRange(0, 30); mouse.MoveByMickeys(50, 0); }, true},
        {"further against it", [&] { mouse.MoveByMickeys(50, 0); }, false},
        {"new shape", [&] { mouse.SetShape(sight); }, true},
        {"same shape", [&] { mouse.SetShape(sight); }, false},
        {"hide", [&] { mouse.Hide(); }, true},
        {"move while hidden", [&] { mouse.SetPosition(12, 12); }, false},
        {"hide again", [&] { mouse.Hide(); }, false},
        {"one show: still hidden", [&] { mouse.Show(); }, false},
        {"second show", [&] { mouse.Show(); }, true},
        {"region elsewhere", [&] { mouse.HideInRegion(300, 300, 310, 310); }, false},
        {"region under it", [&] { mouse.HideInRegion(0, 0, 20, 20); }, true},
    };
    for (const Step& step : steps) {
        const std::uint64_t before = mouse.Revision();
        step.call();
        // Only the fact of a change is compared, not its size, so one call may raise the revision
        // by more than one.
        EXPECT_EQ(mouse.Revision() != before, step.bumps) << step.what;
    }
}

// ---- Hide in region -----------------------------------------------------------

struct RegionCase {
    int x, y;  // pointer position (hot spot 0, 0: the image covers x..x+15)
    bool visible;
};

// Both rectangles include their edges. At x = 84 the image covers 84..99 and stays visible, while
// at 85 it reaches column 100 and is hidden; on the other side 120 still touches and 121 is clear.
TEST(MouseDriverRegion, HiddenWhileTheImageOverlapsTheRegionUntilTheNextShow) {
    // Region (100,100)-(120,120); the image is 16 x 16 from the position.
    const std::vector<RegionCase> cases = {
        {110, 110, false}, {84, 110, true},  {85, 110, false}, {121, 110, true},
        {120, 120, false}, {110, 84, true},  {110, 85, false}, {300, 300, true},
    };
    for (const RegionCase& c : cases) {
        MouseDriver mouse;
        mouse.Reset();
        mouse.SetShape(PointerShape{});  // hot spot (0, 0)
        mouse.Show();
        mouse.HideInRegion(120, 120, 100, 100);  // corners in any order
        // The pointer moves after the region is set, so visibility has to follow the current
        // position and not the one at the time of the call.
        mouse.SetPosition(c.x, c.y);
        EXPECT_EQ(mouse.Visible(), c.visible) << c.x << "," << c.y;
        // The hide and the show cancel out in the counter, so the pointer can only reappear
        // because the show dropped the region.
        mouse.Hide();
        mouse.Show();
        EXPECT_TRUE(mouse.Visible()) << "a show ends the region, at " << c.x << "," << c.y;
    }
}

// The image starts at the position less the hot spot. At y = 105 it covers rows 97..112 and
// overlaps the region's rows throughout, so the column alone decides.
TEST(MouseDriverRegion, TheHotSpotShiftsTheImageRectangle) {
    MouseDriver mouse;
    mouse.Reset();
    PointerShape sight;
    sight.hotX = 8;
    sight.hotY = 8;
    mouse.SetShape(sight);
    mouse.Show();
    mouse.HideInRegion(100, 100, 110, 110);
    mouse.SetPosition(118, 105);  // image from x 110: touches the region
    EXPECT_FALSE(mouse.Visible());
    mouse.SetPosition(119, 105);  // image from x 111: clear of it
    EXPECT_TRUE(mouse.Visible());
}

// ---- Cursor masks ---------------------------------------------------------------

struct MaskedShape {
    const char* name;
    int hotX, hotY;
    // Each word is one row with the leftmost pixel in the top bit. The screen mask is ANDed with
    // the screen and the cursor mask then XORed in: 0 and 1 give white, 1 and 0 keep the screen, 1
    // and 1 invert it.
    std::array<std::uint16_t, 16> screenMask, cursorMask;
    // '#' white, '.' the screen, 'x' the screen inverted.
    std::array<const char*, 16> picture;
};

// Each cursor row is the complement of its screen row, so no pixel is inverted. In the first row,
// 0x0FFF clears the four leftmost pixels and 0xF000 turns them white, giving "####" followed by
// untouched screen.
const MaskedShape MenuPointer = {
    "menu pointer", 1, 1,
    {0x0FFF, 0xB7FF, 0xD7FF, 0xE7F9, 0xF7FE, 0xEBFE, 0xEDFE, 0xEEFE,
     0xF00E, 0xFFB6, 0xFFDA, 0xFFEA, 0xFFF5, 0xF7FB, 0xF7F7, 0xF80F},
    {0xF000, 0x4800, 0x2800, 0x1806, 0x0801, 0x1401, 0x1201, 0x1101,
     0x0FF1, 0x0049, 0x0025, 0x0015, 0x000A, 0x0804, 0x0808, 0x07F0},
    {"####............", ".#..#...........", "..#.#...........", "...##........##.",
     "....#..........#", "...#.#.........#", "...#..#........#", "...#...#.......#",
     "....########...#", ".........#..#..#", "..........#..#.#", "...........#.#.#",
     "............#.#.", "....#........#..", "....#.......#...", ".....#######...."},
};

// A screen mask of all ones clears nothing, so each cursor bit inverts the pixel below it and the
// sight contrasts with any colour. The row 0xF99F is 11111 00 11 00 11111, which reads
// "xxxxx..xx..xxxxx".
const MaskedShape TargetSight = {
    "target sight", 8, 8,
    {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
     0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
    {0x0180, 0x0180, 0x0180, 0x1FF8, 0x1818, 0x1818, 0x1818, 0xF99F,
     0xF99F, 0x1818, 0x1818, 0x1818, 0x1FF8, 0x0180, 0x0180, 0x0180},
    {".......xx.......", ".......xx.......", ".......xx.......", "...xxxxxxxxxx...",
     "...xx......xx...", "...xx......xx...", "...xx......xx...", "xxxxx..xx..xxxxx",
     "xxxxx..xx..xxxxx", "...xx......xx...", "...xx......xx...", "...xx......xx...",
     "...xxxxxxxxxx...", ".......xx.......", ".......xx.......", ".......xx......."},
};

// A frame holds one byte per pixel with a colour from 0 to 15. The result is the same on each
// call, so a test can build a second copy to compare with.
std::vector<std::uint8_t> PatternedFrame() {
    std::vector<std::uint8_t> frame(ScreenWidth * ScreenHeight);
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) frame[y * ScreenWidth + x] = (x * 3 + y) % 16;
    return frame;
}

TEST(MouseDriverComposite, ShapesDrawWhiteKeepAndInvertAsTheirPictures) {
    for (const MaskedShape* shape : {&MenuPointer, &TargetSight}) {
        MouseDriver mouse;
        mouse.Reset();
        mouse.SetShape(PointerShape{shape->hotX, shape->hotY, shape->screenMask, shape->cursorMask});
        mouse.SetPosition(200, 150);
        mouse.Show();
        const std::vector<std::uint8_t> before = PatternedFrame();
        // Composite draws straight into the frame it is given, so the untouched copy is needed to
        // work out the inverted pixels.
        std::vector<std::uint8_t> frame = before;
        mouse.Composite(frame.data());
        // The image's top-left corner is the position less the hot spot: (199, 149) for the menu
        // pointer and (192, 142) for the sight.
        const int left = 200 - shape->hotX, top = 150 - shape->hotY;
        // The loop covers the whole screen and not just the 16 x 16 square, so a stray pixel
        // anywhere fails too.
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x) {
                const int i = y * ScreenWidth + x;
                char mark = '.';
                if (x >= left && x < left + 16 && y >= top && y < top + 16)
                    mark = shape->picture[y - top][x - left];
                // Inverting flips the four colour bits, so a pixel of 5 under an 'x' becomes 5 ^
                // 15 = 10.
                const int expected = mark == '#' ? 15 : mark == 'x' ? (before[i] ^ 15) : before[i];
                ASSERT_EQ(frame[i], expected) << shape->name << " at " << x << "," << y;
            }
        }
    }
}

TEST(MouseDriverComposite, HiddenPointerLeavesTheFrameAlone) {
    MouseDriver mouse;
    mouse.Reset();  // hidden after a reset
    // The shape has visible pixels, so an unchanged frame must be due to the hidden state and not
    // to an empty picture.
    mouse.SetShape(PointerShape{1, 1, MenuPointer.screenMask, MenuPointer.cursorMask});
    std::vector<std::uint8_t> frame = PatternedFrame();
    mouse.Composite(frame.data());
    EXPECT_EQ(frame, PatternedFrame());
}

TEST(MouseDriverComposite, ClippedAtTheScreenEdge) {
    MouseDriver mouse;
    mouse.Reset();
    mouse.SetShape(PointerShape{8, 8, TargetSight.screenMask, TargetSight.cursorMask});
    mouse.Show();
    mouse.SetPosition(639, 0);  // image from (631, -8): rows 8..15, columns 0..8 on screen
    // On a black frame an inverted pixel becomes 15, so what the sight draws can be counted as
    // nonzero bytes.
    std::vector<std::uint8_t> frame(ScreenWidth * ScreenHeight, 0);
    mouse.Composite(frame.data());
    int expectedWhite = 0;
    for (int row = 8; row < 16; ++row) {
        for (int column = 0; column < 9; ++column) {
            const bool drawn = TargetSight.picture[row][column] == 'x';
            expectedWhite += drawn;
            // Picture row 8 falls on screen row 0 and column 0 on x = 631, so column 8 is the last
            // on the screen.
            EXPECT_EQ(frame[(row - 8) * ScreenWidth + 631 + column], drawn ? 15 : 0) << row << "," << column;
        }
    }
    // Counting the whole frame finds pixels that landed outside the corner checked above. The
    // visible part of the sight has 7 + 6 + 6 + 6 = 25 drawn pixels.
    int white = 0;
    for (std::uint8_t pixel : frame) white += pixel != 0;
    EXPECT_EQ(white, expectedWhite);  // nothing wrapped round to another row
}

// ---- Sensitivity ------------------------------------------------------------------

struct SensitivityCase {
    // The number of mickeys that make eight pixels, so a larger value means a slower pointer.
    int horizontal, vertical;
    std::vector<std::array<double, 2>> moves;  // mickeys
    int dx, dy;                                // pixels moved in all
};

// A move is worth mickeys * 8 / sensitivity pixels, and the part below a whole pixel waits for the
// next move. At 16 across, the moves 5, -4 and 1 are worth 2.5, -2 and 0.5 pixels, 1 in all. At
// 24, two single mickeys make only two thirds, so the pointer has not moved yet.
TEST(MouseDriverSensitivity, MickeysPerEightPixelsWithFractionsCarried) {
    const std::vector<SensitivityCase> cases = {
        {8, 16, {{1, 2}}, 1, 1},                     // the defaults
        {8, 16, {{0, 1}, {0, 1}}, 0, 1},             // two halves make a pixel
        {8, 16, {{-3, -6}}, -3, -3},
        {24, 48, {{1, 1}, {1, 1}}, 0, 0},            // two thirds, not yet
        {24, 48, {{1, 2}, {1, 2}, {1, 2}}, 1, 1},    // the third makes one
        {4, 8, {{1, 1}}, 2, 1},                      // more sensitive
        {16, 32, {{5, 0}, {-4, 0}, {1, 0}}, 1, 0},   // back and forth cancels exactly
        {8, 16, {{0.5, 0}, {0.5, 0}}, 1, 0},         // fractional host motion
    };
    for (const SensitivityCase& c : cases) {
        MouseDriver mouse;
        mouse.Reset();
        mouse.SetSensitivity(c.horizontal, c.vertical);
        for (const auto& move : c.moves) mouse.MoveByMickeys(move[0], move[1]);
        // A reset puts the pointer at the centre, (320, 240), so the difference is the distance
        // moved.
        EXPECT_EQ(mouse.X() - 320, c.dx) << c.horizontal << " with " << c.moves.size() << " moves";
        EXPECT_EQ(mouse.Y() - 240, c.dy) << c.vertical << " with " << c.moves.size() << " moves";
    }
}

TEST(MouseDriverSensitivity, ManySmallMovesLoseNothing) {
    MouseDriver mouse;
    mouse.Reset();
    mouse.SetSensitivity(24, 48);
    // One mickey is a third of a pixel across and a sixth down. A driver that dropped the fraction
    // after each call would not move at all.
    for (int i = 0; i < 90; ++i) mouse.MoveByMickeys(1, 1);
    EXPECT_EQ(mouse.X() - 320, 30);  // 90 x 8 / 24
    EXPECT_EQ(mouse.Y() - 240, 15);  // 90 x 8 / 48
}

// Motion of any size, or of no number at all, lands the pointer on the range's
// edge at worst, and the motion after it still counts from there.
TEST(MouseDriverSensitivity, ExtremeMotionStopsAtTheEdgeAndLeavesLaterMotionWhole) {
    // This is still a finite number, so it must push the pointer to the edge, although multiplying
    // it by eight overflows a double. Infinity itself is expected to move nothing.
    const double huge = std::numeric_limits<double>::max();
    struct Case {
        const char* what;
        double dx, dy;
        int x, y;  // where it lands from the centre
    };
    // A component that is not finite cancels the whole motion. In the not-a-number case the 5
    // mickeys down alone would be worth 2.5 pixels, yet y must stay at 240.
    const Case cases[] = {
        {"ten billion across", 1e10, 0, 639, 240},
        {"the largest int down", 0, 2147483647.0, 320, 479},
        {"the largest double back", -huge, -huge, 0, 0},
        {"not a number", std::nan(""), 5, 320, 240},
        {"infinity", std::numeric_limits<double>::infinity(), 0, 320, 240},
    };
    for (const Case& c : cases) {
        MouseDriver mouse;
        mouse.Reset();
        mouse.MoveByMickeys(c.dx, c.dy);
        EXPECT_EQ(mouse.X(), c.x) << c.what;
        EXPECT_EQ(mouse.Y(), c.y) << c.what;
        // Back to the centre, so that the next move has the same expected end in each case and a
        // remainder left by the extreme motion would show.
        mouse.SetPosition(320, 240);
        mouse.MoveByMickeys(-16, 32);  // 16 pixels left, 16 down
        EXPECT_EQ(mouse.X(), 304) << c.what << ": the motion after it";
        EXPECT_EQ(mouse.Y(), 256) << c.what << ": the motion after it";
    }
}

// ---- Reset and the interrupt functions ---------------------------------------------

TEST(MouseDriverReset, RestoresEverythingButTheButtons) {
    MouseDriver mouse;
    mouse.Reset();
    // The default shape is taken from the driver itself, so the test does not depend on what it
    // looks like.
    const PointerShape defaultShape = mouse.Shape();
    mouse.SetHorizontalRange(344, 626);
    mouse.SetVerticalRange(41, 399);
    mouse.SetShape(PointerShape{8, 8, TargetSight.screenMask, TargetSight.cursorMask});
    mouse.SetSensitivity(2, 4);
    mouse.Show();
    // The region covers the whole screen; if it outlived the reset, the pointer could not be
    // visible at the end.
    mouse.HideInRegion(0, 0, 639, 479);
    // The buttons are the one setting expected to survive: 5 must still be read after the reset.
    mouse.SetButtons(5);
    mouse.Reset();
    EXPECT_EQ(mouse.X(), 320);
    EXPECT_EQ(mouse.Y(), 240);
    EXPECT_EQ(mouse.ShowCounter(), -1);
    EXPECT_EQ(mouse.Buttons(), 5);
    EXPECT_EQ(mouse.Shape().screenMask, defaultShape.screenMask);
    EXPECT_EQ(mouse.Shape().hotX, defaultShape.hotX);
    // Both coordinates lie outside the earlier ranges 344..626 and 41..399, so they are only
    // reached if the reset widened them.
    mouse.SetPosition(0, 479);  // the whole screen again
    EXPECT_EQ(mouse.X(), 0);
    EXPECT_EQ(mouse.Y(), 479);
    mouse.MoveByMickeys(8, -16);  // default sensitivity again: 8 across, 8 up
    EXPECT_EQ(mouse.X(), 8);
    EXPECT_EQ(mouse.Y(), 471);
    mouse.Show();
    EXPECT_TRUE(mouse.Visible());  // no region left over
}

// A backend that says whether a driver is there and counts mouse polls.
class DriverBackend : public Backend {
public:
    explicit DriverBackend(bool installed) : installed_(installed) {}
    bool OpenDisplay() override { return true; }
    bool MouseDriverInstalled() override { return installed_; }
    double Now() override { return 0; }
    double StartSecondsSinceMidnight() override { return 0; }
    std::string StartDate() override { return "01-01-1990"; }
    void Poll(PollKind kind) override {
        // Only a mouse poll delivers the buttons, so a test can tell whether the driver polled
        // before it read them.
        if (kind == PollKind::Mouse) {
            ++mousePolls;
            TheMouse().SetButtons(buttonsOnPoll);
        }
    }
    void WaitUntil(double) override {}
    void FrameChanged() override {}
    void HoldTextScreen() override {}
    [[noreturn]] void Exit(int status) override { std::exit(status); }

    int mousePolls = 0;
    int buttonsOnPoll = 0;

private:
    bool installed_;
};

class MouseInterruptTest : public ::testing::Test {
protected:
    // The machine takes over the backend, and the reference lets a test set buttons and read the
    // poll count. Nothing in this class resets the mouse, so the tests set the position or call
    // function 0 themselves.
    static DriverBackend& Use(bool installed) { return UseBackend(std::make_unique<DriverBackend>(installed)); }
};

TEST_F(MouseInterruptTest, ResetReportsADriverWithTwoButtons) {
    Use(true);
    // Moving off the centre first makes the return to x = 320 proof that function 0 really reset
    // the driver.
    TheMouse().SetPosition(5, 5);
    MouseRegisters r;
    // The function number goes in through ax, which also carries the answer: -1 means a driver is
    // there, and bx then gives its number of buttons.
    r.ax = 0;
    MouseInterrupt(r);
    EXPECT_EQ(r.ax, -1);
    EXPECT_EQ(r.bx, 2);
    EXPECT_EQ(TheMouse().X(), 320);
    EXPECT_TRUE(MouseVectorInstalled());
}

TEST_F(MouseInterruptTest, WithoutADriverNothingAnswers) {
    Use(false);
    TheMouse().SetPosition(5, 5);
    MouseRegisters r;
    r.ax = 0;
    // bx and later cx get recognisable values, because without a driver the call must leave the
    // registers as they were. ax stays 0, which is how a caller tells that no driver answered.
    r.bx = 7;
    MouseInterrupt(r);
    EXPECT_EQ(r.ax, 0);
    EXPECT_EQ(r.bx, 7);
    r.ax = 3;
    r.cx = 99;
    MouseInterrupt(r);
    EXPECT_EQ(r.cx, 99);
    // The pointer is still where it was put, so the unanswered function 0 did not reset it either.
    EXPECT_EQ(TheMouse().X(), 5);
    EXPECT_FALSE(MouseVectorInstalled());
}

TEST_F(MouseInterruptTest, GetStatePollsFirstThenReadsButtonsAndPosition) {
    DriverBackend& backend = Use(true);
    MouseRegisters r;
    r.ax = 0;
    MouseInterrupt(r);
    // Clearing the registers between calls keeps values of one call from passing for results of
    // the next.
    r = MouseRegisters{};
    r.ax = 4;
    r.cx = 485;
    r.dx = 220;
    MouseInterrupt(r);
    // The buttons change only now, after the earlier calls, so the 5 read below must have arrived
    // with the poll made by function 3.
    backend.buttonsOnPoll = 5;
    r = MouseRegisters{};
    r.ax = 3;
    MouseInterrupt(r);
    // The count covers the whole test, so functions 0 and 4 must not poll the mouse; only function
    // 3 does.
    EXPECT_EQ(backend.mousePolls, 1);
    EXPECT_EQ(r.bx, 5);  // the buttons the poll brought in
    EXPECT_EQ(r.cx, 485);
    EXPECT_EQ(r.dx, 220);
}

TEST_F(MouseInterruptTest, RegistersReachTheDriverFunctions) {
    Use(true);
    MouseRegisters r;
    r.ax = 0;
    MouseInterrupt(r);

    // Function 9 takes both masks as one block of 32 words, the screen rows in 0..15 and the
    // cursor rows in 16..31.
    std::array<std::uint16_t, 32> masks{};
    for (int row = 0; row < 16; ++row) {
        masks[row] = TargetSight.screenMask[row];
        masks[16 + row] = TargetSight.cursorMask[row];
    }
    r = MouseRegisters{};
    r.ax = 9;
    r.bx = 8;
    // The hot spot uses 8 and 7, not two equal numbers, so swapped registers would be noticed.
    r.cx = 7;
    r.esdx = masks.data();
    MouseInterrupt(r);
    EXPECT_EQ(TheMouse().Shape().hotX, 8);
    EXPECT_EQ(TheMouse().Shape().hotY, 7);
    EXPECT_EQ(TheMouse().Shape().cursorMask, TargetSight.cursorMask);
    EXPECT_EQ(TheMouse().Shape().screenMask, TargetSight.screenMask);

    // Functions 7 and 8 set the horizontal and vertical range, both with the low limit in cx and
    // the high one in dx.
    for (auto [function, low, high] : {std::array{7, 344, 626}, std::array{8, 41, 399}}) {
        r = MouseRegisters{};
        r.ax = function;
        r.cx = low;
        r.dx = high;
        MouseInterrupt(r);
    }
    // The corner lies outside both ranges, so the position ends at the left limit 344 and the
    // bottom limit 399.
    TheMouse().SetPosition(0, 479);
    EXPECT_EQ(TheMouse().X(), 344);
    EXPECT_EQ(TheMouse().Y(), 399);

    r = MouseRegisters{};
    // Function 15 sets the sensitivity. At 4 across, 10 mickeys are 10 * 8 / 4 = 20 pixels, which
    // takes x from 344 to 364.
    r.ax = 15;
    r.cx = 4;
    r.dx = 8;
    MouseInterrupt(r);
    TheMouse().MoveByMickeys(10, 0);
    EXPECT_EQ(TheMouse().X(), 364);

    r = MouseRegisters{};
    r.ax = 1;
    MouseInterrupt(r);
    EXPECT_TRUE(TheMouse().Visible());
    r = MouseRegisters{};
    // Function 16 takes the region's corners in cx, dx and si, di. With the pointer at (364, 399)
    // and hot spot (8, 7), the image starts at (356, 392) and overlaps the region 350..370 by
    // 390..400.
    r.ax = 16;
    r.cx = 350;
    r.dx = 390;
    r.si = 370;
    r.di = 400;
    MouseInterrupt(r);
    EXPECT_FALSE(TheMouse().Visible());
    r = MouseRegisters{};
    r.ax = 2;
    MouseInterrupt(r);
    // The region hid the pointer without touching the counter, which was still 0, so this one hide
    // takes it to -1.
    EXPECT_EQ(TheMouse().ShowCounter(), -1);
}

TEST_F(MouseInterruptTest, ThePointerIsNeverDrawnIntoTheFrameBuffer) {
    Use(true);
    SetGraphicsMode();
    FillBox(100, 100, 140, 140, 9);
    MouseRegisters r;
    r.ax = 0;
    MouseInterrupt(r);
    TheMouse().SetShape(PointerShape{1, 1, MenuPointer.screenMask, MenuPointer.cursorMask});
    // The image covers 109..124 on both axes and so lies wholly inside the box, where a pixel
    // drawn by the pointer would break the flat colour 9.
    TheMouse().SetPosition(110, 110);
    r = MouseRegisters{};
    r.ax = 1;
    MouseInterrupt(r);
    // A hidden pointer would leave the box unchanged anyway, so the pixel check means something
    // only while it is visible.
    ASSERT_TRUE(TheMouse().Visible());
    for (int y = 100; y <= 140; ++y)
        for (int x = 100; x <= 140; ++x) ASSERT_EQ(GetPixel(x, y), 9) << x << "," << y;
}

}  // namespace
