// SPDX-License-Identifier: GPL-2.0-or-later
// The colour editor, driven by scripted mouse and keys: selection, arrows,
// paging, dragging, the six buttons and their keys, the live palette and
// the screen it leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/setcolrs.h"
#include "core/game_state.h"
#include "platform/pc/devices.h"
#include "platform/pc/files.h"
#include "support/test_backend.h"
#include "platform/machine.h"
#include "support/machine_fixture.h"
#include "support/screen_fixture.h"
#include "text/text.h"
#include "core/mouse.h"

// Found by argument lookup for the entries and for whole tables.
static bool operator==(const ColourEntry& a, const ColourEntry& b) {
    // This stays outside the unnamed namespace because the comparison of whole tables looks it up
    // through ColourEntry's own namespace, and that lookup does not reach inside an unnamed one.
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

namespace {

constexpr int X = 162;  // where the menus open the editor
constexpr int Y = 20;

// Run adds this to each script. An editor that is still open when its script is used up comes to a
// line that names the trouble.
constexpr const char* PastTheEnd = "wait 0.01\nthe editor asked for more input than this script gives\n";

// The built-in colours, red, green, blue per attribute.
constexpr int BuiltIn[16][3] = {
    {0, 0, 42},   {0, 0, 0},    {18, 18, 44}, {6, 42, 42},  {35, 25, 0},  {44, 34, 7},
    {63, 63, 63}, {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {9, 38, 5},   {21, 63, 63},
    {63, 21, 21}, {21, 63, 63}, {63, 63, 21}, {63, 63, 63},
};

ColourEntry Entry(int red, int green, int blue) {
    ColourEntry e;
    e.red = static_cast<i16>(red);
    e.green = static_cast<i16>(green);
    e.blue = static_cast<i16>(blue);
    return e;
}

// Red is the low byte and blue the highest: Entry(0, 0, 42) packs to 65536 * 42 = 2752512, the
// form GetPaletteEntry returns.
std::int32_t Packed(const ColourEntry& e) { return 65536 * e.blue + 256 * e.green + e.red; }

// What the script's "state" command sees while the editor runs.
struct Snapshot {
    std::vector<std::uint8_t> screen;
    // Pixels hold attribute numbers, not levels, so the palette is copied as well to show a colour
    // change made while the editor runs.
    std::array<std::int32_t, 16> palette{};

    // Takes a point relative to the editor's corner and finds it in the row-by-row screen copy:
    // (0, 0) is pixel 20 * ScreenWidth + 162.
    int At(int rx, int ry) const { return screen[static_cast<std::size_t>((Y + ry) * ScreenWidth + X + rx)]; }
};

// The state writer is a plain function with no object to store into, so its snapshots collect
// here. The list outlives a single test, so SetUp empties it.
std::vector<Snapshot>& Snapshots() {
    static std::vector<Snapshot> snapshots;
    return snapshots;
}

std::string TakeSnapshot() {
    Snapshot s;
    s.screen = ScreenCopy();
    for (int k = 0; k < 16; ++k) s.palette[static_cast<std::size_t>(k)] = GetPaletteEntry(k);
    Snapshots().push_back(s);
    return "";
}

// Makes the script call TakeSnapshot at this point; the text it returns is empty and is thrown
// away.
constexpr const char* Look = "state /dev/null\n";

std::string MouseAt(int rx, int ry) {
    return "mouse " + std::to_string(X + rx) + " " + std::to_string(Y + ry) + "\n";
}
std::string ClickAt(int rx, int ry) { return MouseAt(rx, ry) + "click left\n"; }
// The button stays down for the given time between press and release, which is what sets off the
// repeats of arrows and track.
std::string HoldAt(int rx, int ry, double seconds) {
    return MouseAt(rx, ry) + "press left\nwait " + std::to_string(seconds) + "\nrelease left\n";
}

// Points of the dialog, relative to its corner.
constexpr int Red = 0, Green = 1, Blue = 2;
constexpr int RowTop[3] = {90, 120, 150};
// Ten below the row's top is well within the band that answers, top + 2 to top + 20.
int BandY(int component) { return RowTop[component] + 10; }
constexpr int LeftArrowX = 70, RightArrowX = 240;
// Each level moves the knob 2 pixels, so level 42 has its left edge at 85 + 84 = 169 and level 63
// at 211.
int KnobLeft(int level) { return 85 + 2 * level; }
// Eight swatches make a row: attribute 12 is column 4 of the second row and is clicked at (132,
// 69).
std::string Swatch(int attribute) { return ClickAt(20 + 28 * (attribute % 8), 40 + 29 * (attribute / 8)); }

class ColourEditor : public MachineTest {
protected:
    // Several tests call this again inside a loop to get fresh colours, palette and snapshots for
    // each case.
    void SetUp() override {
        MachineTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadScreenData(Pictures::Left));
        UseRomFont();
        for (int k = 0; k < 16; ++k) gs.defaultColours[k] = Entry(BuiltIn[k][0], BuiltIn[k][1], BuiltIn[k][2]);
        gs.currentColours = gs.defaultColours;
        ApplyCurrent();
        SetStateWriter(&TakeSnapshot);
        Snapshots().clear();
    }

    // Writing to gs.currentColours does not touch the palette, so a test that sets up its own
    // colours calls this before it opens the editor.
    static void ApplyCurrent() {
        for (int k = 0; k < 16; ++k) SetPaletteEntry(k, Packed(gs.currentColours[k]));
    }

    // EditColors returns only when the dialog has closed, so the script must be in place first,
    // and what happens in between can be seen only through snapshots.
    static void Run(const std::string& script) {
        HeadlessSetScript(script + PastTheEnd);
        EditColors(X, Y);
    }

    static void ExpectPaletteIsCurrent() {
        for (int k = 0; k < 16; ++k) EXPECT_EQ(GetPaletteEntry(k), Packed(gs.currentColours[k])) << "attribute " << k;
    }
};

// ---- Opening and closing ------------------------------------------------------------

TEST_F(ColourEditor, CancelRightAwayChangesNothing) {
    // Overlapping boxes in changing colours give an uneven background, on which a shifted or
    // incomplete restore shows up.
    for (int i = 0; i < 30; ++i) FillBox(X - 30 + 11 * i, Y + 5 * i, X + 20 + 9 * i, Y + 40 + 7 * i, i % 16);
    const std::vector<std::uint8_t> before = ScreenCopy();
    const ColourTable colours = gs.currentColours;
    for (const char* key : {"c", "C"}) {
        SCOPED_TRACE(key);
        Snapshots().clear();
        Run(std::string(Look) + "type " + key + "\n");
        ASSERT_EQ(Snapshots().size(), 1u);
        EXPECT_NE(Snapshots()[0].screen, before) << "the editor was drawn";
        EXPECT_EQ(ScreenCopy(), before);
        EXPECT_EQ(gs.currentColours, colours);
        ExpectPaletteIsCurrent();
    }
}

TEST_F(ColourEditor, TheScreenUnderTheEditorIsRestoredAfterWork) {
    for (int i = 0; i < 30; ++i) FillBox(X - 30 + 11 * i, Y + 5 * i, X + 20 + 9 * i, Y + 40 + 7 * i, i % 16);
    const std::vector<std::uint8_t> before = ScreenCopy();
    // The drag moves the blue knob 56 pixels, 28 levels up from 21, so a swatch, an arrow and a
    // knob have all repainted parts before OK closes the editor.
    Run(Swatch(12) + ClickAt(RightArrowX, BandY(Green)) + MouseAt(KnobLeft(21) + 4, BandY(Blue)) +
        "press left\n" + MouseAt(KnobLeft(21) + 60, BandY(Blue)) + "release left\n" + "type o\n");
    EXPECT_EQ(ScreenCopy(), before);
}

TEST_F(ColourEditor, ThePointerIsShownAndStaysConfinedToTheEditor) {
    MouseShow();
    Run(Swatch(3) + ClickAt(RightArrowX, BandY(Red)) + HoldAt(150, BandY(Green), 0.1) +
        MouseAt(KnobLeft(42) + 6, BandY(Blue)) + "press left\n" + MouseAt(100, BandY(Blue)) + "release left\n" +
        ClickAt(60, 220) + "mouse 639 479\ntype c\n");
    EXPECT_TRUE(TheMouse().Visible());
    ReadMouse();
    // The script sent the pointer to (639, 479), but it stops at the editor's bottom right pixel,
    // 162 + 315 = 477 and 20 + 268 = 288.
    EXPECT_EQ(gs.mouseX, X + 315);
    EXPECT_EQ(gs.mouseY, Y + 268);
}

TEST_F(ColourEditor, TheOpenedEditorShowsAttributeZero) {
    Run(std::string(Look) + "type c\n");
    ASSERT_EQ(Snapshots().size(), 1u);
    const Snapshot& s = Snapshots()[0];
    EXPECT_EQ(s.At(0, 0), 15);
    EXPECT_EQ(s.At(1, 100), 15);
    EXPECT_EQ(s.At(315, 100), 8);
    EXPECT_EQ(s.At(100, 268), 8);
    EXPECT_EQ(s.At(100, 10), 1) << "title bar";
    EXPECT_EQ(s.At(100, 25), 15);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(s.At(20 + 28 * (k % 8), 42 + 28 * (k / 8)), k) << "swatch " << k;
        EXPECT_EQ(s.At(8 + 28 * (k % 8), 30 + 28 * (k / 8)), 0) << "swatch outline " << k;
    }
    // Attribute 0 is selected: white frames round its swatch, the preview in its colour.
    EXPECT_EQ(s.At(7, 29), 15);
    EXPECT_EQ(s.At(6, 28), 15);
    // This is the same frame corner one swatch further, 28 pixels to the right; attribute 1 is not
    // selected, so it shows 7.
    EXPECT_EQ(s.At(35, 29), 7);
    EXPECT_EQ(s.At(270, 56), 0);
    EXPECT_EQ(s.At(234, 30), 0);
    // Knobs at 85 + 2 x level: red 0, green 0, blue 42.
    for (int c : {Red, Green, Blue}) {
        const int level = BuiltIn[0][c];
        EXPECT_EQ(s.At(KnobLeft(level) - 3, RowTop[c] + 10), 0) << "component " << c;
        // The black outline runs from 3 left of the knob's position to 19 right of it, 23 pixels
        // in all. For blue 42 that is 166 to 188, and the track's 8 follows at 189.
        EXPECT_EQ(s.At(KnobLeft(level) + 19, RowTop[c] + 10), 0) << "component " << c;
        EXPECT_EQ(s.At(KnobLeft(level) + 20, RowTop[c] + 10), 8) << "track, component " << c;
        EXPECT_EQ(s.At(KnobLeft(level) - 2, RowTop[c] + 3), 15) << "knob bevel, component " << c;
    }
}

// ---- Selection ----------------------------------------------------------------

TEST_F(ColourEditor, AClickOnASwatchSelectsItsAttribute) {
    Run(Swatch(12) + Look + "type c\n");
    ASSERT_EQ(Snapshots().size(), 1u);
    const Snapshot& s = Snapshots()[0];
    EXPECT_EQ(s.At(7, 29), 7) << "attribute 0 no longer framed";
    // Swatch 12 stands in column 4 of the second row, which moves the frame corner to (7 + 112, 29
    // + 28) = (119, 57).
    EXPECT_EQ(s.At(7 + 28 * 4, 29 + 28), 15);
    EXPECT_EQ(s.At(6 + 28 * 4, 28 + 28), 15);
    EXPECT_EQ(s.At(270, 56), 12) << "the preview";
    for (int c : {Red, Green, Blue})
        EXPECT_EQ(s.At(KnobLeft(BuiltIn[12][c]) - 3, RowTop[c] + 10), 0) << "component " << c;
}

TEST_F(ColourEditor, TheSlidersShowTheTableLevelsOfTheTurnAttributes) {
    // The score panel has swapped attributes 3 and 13 for the turn.
    SetPaletteEntry(3, Packed(Entry(21, 63, 63)));
    SetPaletteEntry(13, Packed(Entry(6, 42, 42)));
    Run(Swatch(3) + Look + "type c\n");
    ASSERT_EQ(Snapshots().size(), 1u);
    // The table still says (6, 42, 42) for attribute 3, so red's knob must stand at 85 + 12 = 97,
    // and not at 127 where the swapped palette's 21 would put it.
    EXPECT_EQ(Snapshots()[0].At(KnobLeft(6) - 3, RowTop[Red] + 10), 0);
    EXPECT_EQ(Snapshots()[0].At(KnobLeft(42) - 3, RowTop[Green] + 10), 0);
    EXPECT_EQ(Snapshots()[0].At(KnobLeft(21) - 3, RowTop[Red] + 10), 8) << "not the panel's level";
    EXPECT_EQ(GetPaletteEntry(3), Packed(Entry(6, 42, 42))) << "Cancel applies the table levels";
    EXPECT_EQ(GetPaletteEntry(13), Packed(Entry(21, 63, 63)));
}

// ---- Where a press counts --------------------------------------------------------

struct ZoneCase {
    const char* name;
    int rx, ry;    // the click, relative to the editor
    int expected;  // attribute 0's blue after the click and OK (42 before)
};

TEST_F(ColourEditor, EachControlAnswersUpToItsEdgesAndNoFurther) {
    // Blue 42 puts the knob at 169..185.
    const int b = BandY(Blue);
    // The result tells which zone took the click: an arrow moves blue by 1, the track by 10
    // towards the pointer, and the knob or a gap leaves 42. Each edge is tested with the pixel on
    // it and the one just outside.
    const ZoneCase cases[] = {
        {"left arrow, left edge", 62, b, 41},       {"left of the left arrow", 61, b, 42},
        {"left arrow, right edge", 79, b, 41},      {"between arrow and track", 80, b, 42},
        {"right arrow, left edge", 232, b, 43},     {"between track and arrow", 231, b, 42},
        {"right arrow, right edge", 249, b, 43},    {"right of the right arrow", 250, b, 42},
        {"band, top", 70, RowTop[Blue] + 2, 41},    {"above the band", 70, RowTop[Blue] + 1, 42},
        {"band, bottom", 70, RowTop[Blue] + 20, 41}, {"below the band", 70, RowTop[Blue] + 21, 42},
        {"track, left end", 84, b, 32},             {"track, right end", 229, b, 52},
        {"just left of the knob", 168, b, 32},      {"knob, left edge", 169, b, 42},
        {"knob, right edge", 185, b, 42},           {"just right of the knob", 186, b, 52},
    };
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Run(ClickAt(c.rx, c.ry) + "type o\n");
        EXPECT_EQ(gs.currentColours[0].blue, c.expected);
    }
}

TEST_F(ColourEditor, SwatchesAndButtonsAnswerUpToTheirEdges) {
    struct SwatchCase {
        const char* name;
        int rx, ry;
        int selected;  // the preview's attribute after the click
    };
    // Swatches are 24 pixels wide and repeat every 28, so attribute 3 answers from 8 + 84 = 92 to
    // 115. A miss leaves attribute 0 in the preview.
    const SwatchCase swatches[] = {
        {"left edge", 92, 40, 3},      {"left of it", 91, 40, 0},     {"right edge", 115, 40, 3},
        {"right of it", 116, 40, 0},   {"top edge", 100, 30, 3},      {"above it", 100, 29, 0},
        {"bottom edge", 100, 53, 3},   {"below it", 100, 54, 0},      {"second row, top", 100, 59, 11},
        {"above the second row", 100, 58, 0}, {"second row, bottom", 100, 81, 11},
    };
    for (const SwatchCase& c : swatches) {
        SCOPED_TRACE(std::string("swatch, ") + c.name);
        SetUp();
        Run(ClickAt(c.rx, c.ry) + Look + "type c\n");
        ASSERT_EQ(Snapshots().size(), 1u);
        EXPECT_EQ(Snapshots()[0].At(270, 56), c.selected);
    }

    // Blue raised to 43 first: OK keeps it, anything else is followed by Cancel.
    const ZoneCase buttons[] = {
        {"OK, left edge", 29, 190, 43},    {"left of OK", 28, 190, 42},
        {"OK, right edge", 151, 190, 43},  {"right of OK", 152, 190, 42},
        {"OK, top edge", 90, 182, 43},     {"above OK", 90, 181, 42},
        {"OK, bottom edge", 90, 200, 43},  {"below OK", 90, 201, 42},
    };
    for (const ZoneCase& c : buttons) {
        SCOPED_TRACE(std::string("button, ") + c.name);
        SetUp();
        // If the click hits OK, the editor closes with 43 before the c is needed; if it misses,
        // the c cancels and blue is 42 again.
        Run(ClickAt(RightArrowX, BandY(Blue)) + ClickAt(c.rx, c.ry) + "type c\n");
        EXPECT_EQ(gs.currentColours[0].blue, c.expected);
    }
}

// ---- Arrows ---------------------------------------------------------------------

struct ArrowCase {
    const char* name;
    int attribute;
    int component;
    int arrowX;
    double hold;
    // A range, because the tests leave the exact repeat rate open; cases with one possible result
    // give the same number twice.
    int fewest, most;  // level after the hold
};

TEST_F(ColourEditor, HoldingAnArrowStepsAtOnceThenAfterAPause) {
    // The first step comes with the press and the next ones after 0.3 seconds, so holding for 0.25
    // gives 43 and for 0.45 a few more. At 0 and 63 further steps change nothing.
    const ArrowCase cases[] = {
        {"click", 0, Blue, RightArrowX, 0.0, 43, 43},
        {"short hold: one step", 0, Blue, RightArrowX, 0.25, 43, 43},
        {"left, short hold", 0, Blue, LeftArrowX, 0.25, 41, 41},
        {"past 0.3 s: repeats", 0, Blue, RightArrowX, 0.45, 44, 47},
        {"a second: many", 0, Blue, LeftArrowX, 1.0, 25, 32},
        {"left at 0", 0, Red, LeftArrowX, 0.5, 0, 0},
        {"right at 63", 6, Green, RightArrowX, 0.5, 63, 63},
        {"stops at 63", 14, Blue, RightArrowX, 3.0, 63, 63},
        {"stops at 0", 10, Blue, LeftArrowX, 3.0, 0, 0},
    };
    for (const ArrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const std::string select = c.attribute == 0 ? "" : Swatch(c.attribute);
        Run(select + HoldAt(c.arrowX, BandY(c.component), c.hold) + Look + "type o\n");
        const int level = c.component == Red     ? gs.currentColours[c.attribute].red
                          : c.component == Green ? gs.currentColours[c.attribute].green
                                                 : gs.currentColours[c.attribute].blue;
        EXPECT_GE(level, c.fewest);
        EXPECT_LE(level, c.most);
        ASSERT_EQ(Snapshots().size(), 1u);
        // The snapshot was taken before OK, so a match with the final table shows that the palette
        // changed while the editor was still open.
        EXPECT_EQ(Snapshots()[0].palette[static_cast<std::size_t>(c.attribute)], Packed(gs.currentColours[c.attribute]))
            << "the palette follows at once";
        ExpectPaletteIsCurrent();
    }
}

// ---- Paging -----------------------------------------------------------------------

struct PageCase {
    const char* name;
    int component;  // of attribute 0: red 0, green 0, blue 42
    int pointerX;
    int expected;
};

TEST_F(ColourEditor, PagingMovesByTenUntilTheKnobReachesThePointer) {
    // From 42 with the pointer at 100 the levels are 32, 22, 12 and 2; at 2 the knob covers 89 to
    // 105 and paging ends. Red with the pointer at 150 ends at 30, where the knob covers 145 to
    // 161. Steps that would pass a limit stop there: 2 goes to 0, 60 to 63.
    const PageCase cases[] = {
        {"left, stops at the pointer", Blue, 100, 2},
        {"left, stops at 0", Blue, 86, 0},
        {"right, stops at the pointer", Red, 150, 30},
        {"right, stops at 63", Green, 229, 63},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Run(HoldAt(c.pointerX, BandY(c.component), 1.5) + "type o\n");
        const ColourEntry& e = gs.currentColours[0];
        EXPECT_EQ(c.component == Red ? e.red : c.component == Green ? e.green : e.blue, c.expected);
    }
}

TEST_F(ColourEditor, PagingWaitsBeforeItsSecondStep) {
    Run(HoldAt(100, BandY(Blue), 0.25) + "type o\n");
    EXPECT_EQ(gs.currentColours[0].blue, 32);
}

// ---- Dragging -------------------------------------------------------------------

struct DragCase {
    const char* name;
    int to;        // pointer x after the grab
    int toY;       // its y
    int expected;  // blue level of attribute 0 after the drag
};

TEST_F(ColourEditor, DraggingTheKnobSetsTheLevelUnderThePointer) {
    // Blue 42: knob at 169, grabbed 6 pixels into it.
    const int grabX = KnobLeft(42) + 6;
    // The level moves by half the distance from the grab point. One pixel right is 42.5, rounded
    // to the even 42; three is 43.5 and gives 44; ten left is 37. Far pulls stop at 0 and 63, and
    // a pointer in another slider's row leaves the level at 42.
    const DragCase cases[] = {
        {"far left", 90, BandY(Blue), 0},
        {"far right", 300, BandY(Blue), 63},
        {"half goes to even, down", grabX + 1, BandY(Blue), 42},
        {"half goes to even, up", grabX + 3, BandY(Blue), 44},
        {"whole step", grabX - 10, BandY(Blue), 37},
        {"out of the row", 90, BandY(Green), 42},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Run(MouseAt(grabX, BandY(Blue)) + "press left\n" + MouseAt(c.to, c.toY) + "release left\ntype o\n");
        EXPECT_EQ(gs.currentColours[0].blue, c.expected);
        EXPECT_EQ(gs.currentColours[0].red, 0);
    }
}

TEST_F(ColourEditor, DraggingBlueOfAttributeZeroLeftBlackensTheBackgroundAtOnce) {
    // The two snapshots fall before and after the release, so the test can tell a palette that
    // follows the drag from one set only on letting go.
    const std::string drag = MouseAt(KnobLeft(42) + 6, BandY(Blue)) + "press left\n" + MouseAt(90, BandY(Blue)) +
                             "wait 0.05\n" + Look + "release left\n" + Look;
    Run(drag + "type c\n");
    ASSERT_EQ(Snapshots().size(), 2u);
    EXPECT_EQ(Snapshots()[0].palette[0], 0) << "black while the knob is held";
    EXPECT_EQ(Snapshots()[1].palette[0], 0);
    EXPECT_EQ(GetPaletteEntry(0), Packed(Entry(0, 0, 42))) << "Cancel brings the blue back";
    EXPECT_EQ(gs.currentColours[0], Entry(0, 0, 42));

    // The second round starts from the built-in colours again and ends with OK, which keeps the
    // black that Cancel threw away.
    SetUp();
    Run(drag + "type O\n");
    EXPECT_EQ(GetPaletteEntry(0), 0);
    EXPECT_EQ(gs.currentColours[0], Entry(0, 0, 0));
}

TEST_F(ColourEditor, TheDottedOutlineMarksTheHeldKnobOnly) {
    const int kx = KnobLeft(42);
    Run(MouseAt(kx + 6, BandY(Blue)) + "press left\nwait 0.05\n" + Look + "release left\n" + Look + "type c\n");
    ASSERT_EQ(Snapshots().size(), 2u);
    const int t = RowTop[Blue];
    // Every other pixel of the outline's top row is turned from black to white.
    std::vector<int> held, after;
    for (int rx = kx - 3; rx <= kx + 19; ++rx) {
        held.push_back(Snapshots()[0].At(rx, t));
        after.push_back(Snapshots()[1].At(rx, t));
    }
    // Alternating pixels in a row of 23 give 12 whites if the first one is white and 11 if it is
    // black, so either phase passes.
    const auto white = std::count(held.begin(), held.end(), 15);
    EXPECT_GE(white, 11);
    EXPECT_LE(white, 12);
    EXPECT_EQ(white + std::count(held.begin(), held.end(), 0), 23);
    for (std::size_t i = 1; i < held.size(); ++i) EXPECT_FALSE(held[i] == 15 && held[i - 1] == 15) << "dotted";
    EXPECT_EQ(std::count(after.begin(), after.end(), 0), 23);
}

// ---- Buttons and keys ------------------------------------------------------------

struct ActionCase {
    const char* name;
    std::string action;
    int expected0;  // red of attribute 0 after OK
    int expected1;  // red of attribute 1 after OK
};

TEST_F(ColourEditor, ResetGoesBackToTheOpeningColoursDefaultToTheBuiltInOnes) {
    // Earlier OKs left red 10 on attribute 0 and red 3 on attribute 1; the
    // editor then raises both by one, attribute 0 selected last.
    const std::string changes = Swatch(1) + ClickAt(RightArrowX, BandY(Red)) + Swatch(0) +
                                ClickAt(RightArrowX, BandY(Red));
    // Red goes from 10 and 3 to 11 and 4 before the action. Reset and Default touch only the
    // selected attribute 0, so attribute 1 keeps 4; the All forms change both. Reset goes back to
    // 10 and 3, Default to the built-in 0 and 0.
    const ActionCase cases[] = {
        {"no action", "", 11, 4},
        {"key r", "type r\n", 10, 4},
        {"key R", "type R\n", 10, 4},
        {"Reset button", ClickAt(60, 220), 10, 4},
        {"key a", "type a\n", 10, 3},
        {"Reset All button", ClickAt(200, 220), 10, 3},
        {"key d", "type d\n", 0, 4},
        {"Default button", ClickAt(60, 250), 0, 4},
        {"key f", "type f\n", 0, 0},
        {"key F", "type F\n", 0, 0},
        {"Default All button", ClickAt(200, 250), 0, 0},
        {"other key", "type x\n", 11, 4},
    };
    for (const ActionCase& c : cases) {
        // Each action is confirmed once by key and once by the OK button. Only the key script
        // begins with t, which picks the label.
        for (const std::string& ok : {std::string("type o\n"), ClickAt(60, 190)}) {
            SCOPED_TRACE(std::string(c.name) + (ok[0] == 't' ? ", key o" : ", OK button"));
            SetUp();
            // These are set after SetUp, which would overwrite them, and become the opening
            // colours that Reset returns to.
            gs.currentColours[0].red = 10;
            gs.currentColours[1].red = 3;
            ApplyCurrent();
            Run(changes + c.action + ok);
            EXPECT_EQ(gs.currentColours[0].red, c.expected0);
            EXPECT_EQ(gs.currentColours[1].red, c.expected1);
            ExpectPaletteIsCurrent();
        }
    }
}

TEST_F(ColourEditor, ResetShowsTheRestoredLevelsOnTheSliders) {
    // Attribute 5 raised in green, then Default: its knob goes back to 34.
    Run(Swatch(5) + HoldAt(RightArrowX, BandY(Green), 0.6) + "type d\n" + Look + "type o\n");
    // The snapshot falls after Default and before OK, so a knob at 85 + 68 = 153 shows that the
    // slider itself was redrawn.
    ASSERT_EQ(Snapshots().size(), 1u);
    EXPECT_EQ(Snapshots()[0].At(KnobLeft(34) - 3, RowTop[Green] + 10), 0);
    EXPECT_EQ(gs.currentColours[5], Entry(44, 34, 7));
}

TEST_F(ColourEditor, DefaultAllUndoesEarlierOks) {
    // These differ from the built-in colours when the editor opens, so the test fails if Default
    // All goes back to the opening colours as Reset All does.
    gs.currentColours[9] = Entry(1, 2, 3);
    gs.currentColours[15] = Entry(4, 5, 6);
    ApplyCurrent();
    Run("type f\ntype o\n");
    for (int k = 0; k < 16; ++k) EXPECT_EQ(gs.currentColours[k], gs.defaultColours[k]) << "attribute " << k;
    ExpectPaletteIsCurrent();
}

TEST_F(ColourEditor, CancelAfterChangesRestoresTheColours) {
    gs.currentColours[9] = Entry(1, 2, 3);
    ApplyCurrent();
    const ColourTable before = gs.currentColours;
    for (const std::string& cancel : {std::string("type c\n"), ClickAt(200, 190)}) {
        SetUp();
        // SetUp has put the built-in colours back, so the prepared table is set again before each
        // way of cancelling.
        gs.currentColours = before;
        ApplyCurrent();
        // Default All followed by a change to another attribute means Cancel has to bring back the
        // whole table, not just the selected entry.
        Run(Swatch(9) + HoldAt(RightArrowX, BandY(Red), 0.5) + "type f\n" + Swatch(4) +
            ClickAt(LeftArrowX, BandY(Green)) + cancel);
        EXPECT_EQ(gs.currentColours, before);
        ExpectPaletteIsCurrent();
    }
}

// ---- Value text ---------------------------------------------------------------------

struct InkSpan {
    // The span starts inside out, so min and max take the first black pixel as it is, and a text
    // with no ink keeps left greater than right, which the test checks for.
    int left = 1000, right = -1;
};

InkSpan BlackInk(const Snapshot& s, int component) {
    InkSpan span;
    const int t = RowTop[component];
    for (int ry = t + 3; ry <= t + 20; ++ry)
        for (int rx = 268; rx <= 297; ++rx)
            if (s.At(rx, ry) == 0) {
                span.left = std::min(span.left, rx);
                span.right = std::max(span.right, rx);
            }
    return span;
}

TEST_F(ColourEditor, OneDigitLevelsSitFourPixelsRightOfTwoDigitOnes) {
    // Levels 1 and 11 use the same digit, so their ink compares directly: the second digit adds 8
    // pixels, and centring spreads them as 4 on the left and 4 on the right.
    gs.currentColours[0] = Entry(1, 11, 63);
    ApplyCurrent();
    Run(std::string(Look) + "type c\n");
    ASSERT_EQ(Snapshots().size(), 1u);
    const InkSpan one = BlackInk(Snapshots()[0], Red);
    const InkSpan eleven = BlackInk(Snapshots()[0], Green);
    ASSERT_LE(one.left, one.right);
    EXPECT_GE(one.left, 279) << "after the leading space";
    EXPECT_EQ(eleven.left, one.left - 4);
    EXPECT_EQ(eleven.right, one.right + 4);
}

}  // namespace
