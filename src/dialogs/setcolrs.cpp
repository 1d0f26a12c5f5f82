// SPDX-License-Identifier: GPL-2.0-or-later
// The colour editor: sixteen swatches, three level sliders for the
// selected attribute and six buttons. Every change goes to a working copy
// and to the palette at once; only OK makes it the colours in force.
#include "dialogs/setcolrs.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string>

#include "core/game_state.h"
#include "core/mouse.h"
#include "platform/machine.h"
#include "text/text.h"
#include "ui/buttons.h"

namespace {

constexpr int MinLevel = 0;
// The slider geometry depends on this range: level 63 puts the knob's left edge at 211 and its
// right border at 230, exactly on the track's frame line. A wider range would draw over the right
// arrow.
constexpr int MaxLevel = 63;
constexpr int TitleBar = 1;
constexpr double ArrowRepeatPause = 0.05;
constexpr double PagePause = 0.04;
constexpr double RepeatDelay = 0.3;

constexpr int RowTop[3] = {90, 120, 150};  // red, green, blue
const std::string LeftGlyph(1, '\x11');
const std::string RightGlyph(1, '\x10');

struct Button {
    const char* label;
    int left, top;
    int hotKey;
};
constexpr Button OkButton{"      OK      ", 30, 183, 7};
constexpr Button CancelButton{"    Cancel    ", 163, 183, 5};
constexpr Button ResetButton{"     Reset    ", 30, 212, 6};
constexpr Button ResetAllButton{"   Reset All  ", 163, 212, 10};
constexpr Button DefaultButton{"    Default   ", 30, 241, 5};
constexpr Button DefaultAllButton{"  Default All ", 163, 241, 5};

enum class Outcome { Stay, Close };

// Everything the editor keeps while it is open; coordinates are relative
// to its corner (x, y).
struct Editor {
    int x = 0;
    int y = 0;
    ColourTable workingColours{};
    int selectedColour = 0;
    // Normally the selection at the start of a loop pass. The reset actions set it to -1, which
    // differs from every attribute and so forces the sliders to be redrawn.
    int previousSelection = 0;
    std::array<int, 3> levels{};  // red, green, blue of the selected attribute
    // Four header bytes, then 24 rows of four planes; 23 pixels need 3 bytes per plane, which
    // makes 292 bytes in all.
    std::array<std::uint8_t, 4 + 24 * 4 * 3> focusOutline{};  // 23 x 24 pixels
};

// Returns a reference, so the same helper reads a component and assigns to it.
i16& Component(ColourEntry& entry, int component) {
    return component == 0 ? entry.red : component == 1 ? entry.green : entry.blue;
}

// Two pixels per level, starting at 85. DragKnob inverts this formula, so the two must change
// together.
int KnobLeft(int level) { return 85 + 2 * level; }

// Half-way values go to the even neighbour.
int HalfToEven(int n) {
    // Plain division rounds towards zero, so negative values need their own form: -3 gives -(4 /
    // 2) = -2.
    const int down = n >= 0 ? n / 2 : -((1 - n) / 2);  // floor(n / 2)
    if (n % 2 == 0) return down;
    // An odd n lies half-way between down and down + 1, and the even one wins: 3 gives 2, and 5
    // gives 2 as well.
    return down % 2 == 0 ? down : down + 1;
}

std::string UpperKey(const std::string& key) {
    std::string upper = key;
    // toupper is undefined for negative values, which a plain char above 127 may be, hence the
    // cast through unsigned char.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

void Line(const Editor& e, int x1, int y1, int x2, int y2, int colour) {
    DrawLine(e.x + x1, e.y + y1, e.x + x2, e.y + y2, colour);
}
void Fill(const Editor& e, int x1, int y1, int x2, int y2, int colour) {
    FillBox(e.x + x1, e.y + y1, e.x + x2, e.y + y2, colour);
}
void Outline(const Editor& e, int x1, int y1, int x2, int y2, int colour) {
    DrawBox(e.x + x1, e.y + y1, e.x + x2, e.y + y2, colour);
}
void Text(const Editor& e, const std::string& text, int tx, int ty, int colour) {
    DrawTextAt(gs.romFont, text, e.x + tx, e.y + ty, 8, colour);
}
// Hides the pointer while it lies in this area; the next show ends it.
void HideIn(const Editor& e, int x1, int y1, int x2, int y2) {
    MouseHideInRegion(e.x + x1, e.y + y1, e.x + x2, e.y + y2);
}

void DrawEditorButton(const Editor& e, const Button& b) {
    int hotKey = b.hotKey;
    DrawButton(e.x + b.left, e.y + b.top, b.label, hotKey);
}
bool PressEditorButton(const Editor& e, const Button& b) {
    int hotKey = b.hotKey;
    return PressButton(e.x + b.left, e.y + b.top, b.label, hotKey) == 1;
}

// ---- Palette ----------------------------------------------------------------

void ApplySelected(const Editor& e) {
    // Builds the colour from the levels, not from the working table, so the levels must already
    // belong to the selected attribute.
    ColourEntry entry;
    entry.red = static_cast<i16>(e.levels[0]);
    entry.green = static_cast<i16>(e.levels[1]);
    entry.blue = static_cast<i16>(e.levels[2]);
    SetPaletteEntry(e.selectedColour, PackedColour(entry));
}

void ApplyAll(const Editor& e) {
    for (int k = 0; k < 16; ++k) SetPaletteEntry(k, PackedColour(e.workingColours[k]));
}

void LoadLevels(Editor& e) {
    for (int c = 0; c < 3; ++c) e.levels[c] = Component(e.workingColours[e.selectedColour], c);
}

// ---- Drawing ----------------------------------------------------------------

// A leading space, then the digits, centred by the text's length.
void DrawValue(const Editor& e, int component) {
    const int t = RowTop[component];
    const std::string text = std::string(1, ' ').append(std::to_string(e.levels[component]));
    Fill(e, 268, t + 7, 297, t + 16, FaceColour);
    // For " 63" the text starts at 122 + (315 - 24) / 2 = 267; the leading space covers the box
    // edge and the digits begin at 275.
    Text(e, text, 122 + (315 - 8 * static_cast<int>(text.size())) / 2, t + 5, BlackColour);
}

// Filling the whole groove first removes the old knob, so no earlier position has to be
// remembered. The two black lines lie at the outer columns of the focus outline; at level 0 the
// left one falls on the frame line at 82.
void DrawTrack(const Editor& e, int component) {
    const int t = RowTop[component];
    Fill(e, 83, t + 1, 229, t + 22, DarkColour);
    const int kx = KnobLeft(e.levels[component]);
    Line(e, kx - 3, t + 1, kx - 3, t + 22, BlackColour);
    Line(e, kx + 19, t + 1, kx + 19, t + 22, BlackColour);
    int noHotKey = 0;
    DrawButton(e.x + kx, e.y + t + 3, " ", noHotKey);
}

// Redraws with the pointer hidden only while it is over the area drawn.
void RedrawValue(const Editor& e, int component) {
    const int t = RowTop[component];
    HideIn(e, 267, t + 2, 298, t + 21);
    DrawValue(e, component);
    MouseShow();
}

void RedrawTrack(const Editor& e, int component) {
    const int t = RowTop[component];
    HideIn(e, 83, t + 1, 229, t + 22);
    DrawTrack(e, component);
    MouseShow();
}

void DrawSwatchFrame(const Editor& e, int attribute, int colour) {
    // Eight swatches to a row, 28 pixels apart: attribute 10 is column 2 of row 1, so its outer
    // frame starts at (62, 56).
    const int j = attribute % 8;
    const int i = attribute / 8;
    HideIn(e, 6 + 28 * j, 28 + 28 * i, 34 + 28 * j, 56 + 28 * i);
    Outline(e, 7 + 28 * j, 29 + 28 * i, 33 + 28 * j, 55 + 28 * i, colour);
    Outline(e, 6 + 28 * j, 28 + 28 * i, 34 + 28 * j, 56 + 28 * i, colour);
    MouseShow();
}

void DrawSelection(const Editor& e, int previous) {
    // The old frame must go first. Neighbouring frames share an edge, for instance column 34
    // between swatches 0 and 1, and erasing last would cut into the new highlight.
    DrawSwatchFrame(e, previous, FaceColour);
    DrawSwatchFrame(e, e.selectedColour, LightColour);
    HideIn(e, 235, 31, 305, 81);
    // Filled with the attribute number itself, so later palette changes show here without a
    // redraw.
    Fill(e, 235, 31, 305, 81, e.selectedColour);
    MouseShow();
}

void DrawFrameAndFocusOutline(Editor& e) {
    Line(e, 0, 0, 315, 0, LightColour);
    Line(e, 0, 1, 314, 1, LightColour);
    Line(e, 0, 0, 0, 268, LightColour);
    Line(e, 1, 0, 1, 267, LightColour);
    Line(e, 1, 268, 315, 268, DarkColour);
    Line(e, 2, 267, 315, 267, DarkColour);
    Line(e, 315, 1, 315, 268, DarkColour);
    Line(e, 314, 2, 314, 268, DarkColour);

    // The dotted outline shown around a dragged knob, captured once and
    // drawn with XOR so that a second drawing takes it away again.
    Fill(e, 82, 90, 104, 113, BlackColour);
    DrawBox(e.x + 82, e.y + 90, e.x + 104, e.y + 113, LightColour, 0x5555);
    SaveRect(e.x + 82, e.y + 90, e.x + 104, e.y + 113, e.focusOutline);
    PutImage(e.x + 82, e.y + 90, e.focusOutline, PutXor);
}

void DrawBodyAndSwatches(const Editor& e) {
    Fill(e, 2, 2, 313, 266, FaceColour);
    Line(e, 2, 25, 313, 25, LightColour);
    Fill(e, 2, 3, 312, 24, TitleBar);
    for (int k = 0; k < 16; ++k) {
        const int j = k % 8;
        const int i = k / 8;
        Outline(e, 8 + 28 * j, 30 + 28 * i, 32 + 28 * j, 54 + 28 * i, BlackColour);
        // Each swatch is painted in its own attribute, so a palette change recolours it at once.
        Fill(e, 9 + 28 * j, 31 + 28 * i, 31 + 28 * j, 53 + 28 * i, k);
    }
    Outline(e, 234, 30, 306, 82, BlackColour);
    Text(e, "Edit Colors", (315 - 8 * 11) / 2, 7, LightColour);
    Text(e, "Red", 12, 90, BlackColour);
    Text(e, "Green", 12, 120, BlackColour);
    Text(e, "Blue", 12, 150, BlackColour);
}

void DrawSliderFrames(const Editor& e) {
    for (int t : RowTop) {
        Outline(e, 60, t, 252, t + 23, BlackColour);
        Line(e, 82, t, 82, t + 23, BlackColour);
        Line(e, 230, t, 230, t + 23, BlackColour);
        int noHotKey = 0;
        DrawButton(e.x + 63, e.y + t + 3, LeftGlyph, noHotKey);
        noHotKey = 0;
        DrawButton(e.x + 233, e.y + t + 3, RightGlyph, noHotKey);
        Outline(e, 267, t + 2, 298, t + 21, BlackColour);
    }
}

void OpenEditor(Editor& e) {
    e.workingColours = gs.currentColours;
    MouseHide();
    // The background is saved before anything is drawn; EditColors puts it back from the same
    // buffer, which must stay untouched while the editor is open.
    SaveRect(e.x, e.y, e.x + 315, e.y + 268, gs.rightScreenSave);
    DrawFrameAndFocusOutline(e);
    DrawBodyAndSwatches(e);
    e.selectedColour = 0;
    LoadLevels(e);
    MouseShow();
    DrawSliderFrames(e);

    MouseHide();
    for (int c = 0; c < 3; ++c) {
        DrawValue(e, c);
        DrawTrack(e, c);
    }
    MouseShow();
    // Attribute 0 is both previous and selected here: its frame is cleared and then highlighted.
    DrawSelection(e, 0);

    MouseSetRange(e.x, e.x + 315, e.y, e.y + 268);
    for (const Button& b : {OkButton, CancelButton, ResetButton, ResetAllButton, DefaultButton, DefaultAllButton})
        DrawEditorButton(e, b);
    // Waits out the press that opened the editor, so that it is not taken as a click inside.
    WaitMouseRelease();
}

// ---- Changing a level ---------------------------------------------------------

void SetLevel(Editor& e, int component, int level) {
    // The level is stored twice, for the slider and in the working table, and both must agree.
    // Nothing is clamped here; callers pass a value within MinLevel to MaxLevel.
    e.levels[component] = level;
    Component(e.workingColours[e.selectedColour], component) = static_cast<i16>(level);
    RedrawValue(e, component);
    RedrawTrack(e, component);
    ApplySelected(e);
}

int RelX(const Editor& e) { return gs.mouseX - e.x; }
int RelY(const Editor& e) { return gs.mouseY - e.y; }

bool InBand(const Editor& e, int component) {
    const int t = RowTop[component];
    return t + 2 <= RelY(e) && RelY(e) <= t + 20;
}

// The first step at once, the second 0.3 s after the press, then one per
// pass of the loop with a brief pause.
void HoldArrow(Editor& e, int component, int step) {
    const int t = RowTop[component];
    const int left = step < 0 ? 63 : 233;
    const std::string& glyph = step < 0 ? LeftGlyph : RightGlyph;
    const double pressTime = SecondsSinceMidnight();
    int noHotKey = 0;
    DrawButtonPressed(e.x + left, e.y + t + 3, glyph, noHotKey);
    int steps = 0;
    // Ends on release, on a second button joining in, or when the pointer leaves the arrow; going
    // back to the arrow does not resume it.
    while (gs.mouseButtons == 1 && InBand(e, component) && left - 1 <= RelX(e) && RelX(e) <= left + 16) {
        ReadMouse();
        // Only the second step has to wait: steps is 0 before the first and at least 2 after the
        // second. It counts real moves, so a press at the end of the range leaves it at 0.
        const bool waited = steps != 1 || SecondsSinceMidnight() - pressTime > RepeatDelay;
        const int level = e.levels[component];
        const bool canMove = step < 0 ? level > MinLevel : level < MaxLevel;
        if (waited && canMove) {
            ++steps;
            SetLevel(e, component, level + step);
            Pause(ArrowRepeatPause);
        }
    }
    noHotKey = 0;
    DrawButton(e.x + left, e.y + t + 3, glyph, noHotKey);
}

// Paging by ten towards the pointer until the knob reaches it.
void PageTrack(Editor& e, int component) {
    // Direction and zone are fixed by the knob's place at the press, so paging never turns round,
    // even if the pointer crosses the moving knob.
    const int kx0 = KnobLeft(e.levels[component]);
    const int step = RelX(e) < kx0 ? -10 : +10;
    const int zoneLeft = step < 0 ? 84 : kx0 + 16;
    const int zoneRight = step < 0 ? kx0 : 229;
    const double pressTime = SecondsSinceMidnight();
    int steps = 0;
    while (gs.mouseButtons == 1 && InBand(e, component) && zoneLeft <= RelX(e) && RelX(e) <= zoneRight) {
        ReadMouse();
        const bool waited = steps != 1 || SecondsSinceMidnight() - pressTime > RepeatDelay;
        const int level = e.levels[component];
        const int kx = KnobLeft(level);
        // Tested against the knob as it is now. From level 20 with the pointer at 150, the knob
        // spans 125 to 141, so one page follows; at level 30 it spans 145 to 161 and paging stops.
        const bool notReached = step > 0 ? level < MaxLevel && RelX(e) > kx + 16 : level > MinLevel && RelX(e) < kx;
        if (waited && notReached) {
            ++steps;
            // The last page may be shorter than ten: from level 5 downwards it ends at 0, not -5.
            SetLevel(e, component, std::clamp(level + step, MinLevel, MaxLevel));
            Pause(PagePause);
        }
    }
}

// The place comes from the current level, so the drawing and the erasing call must see the same
// level; otherwise a stray outline stays behind.
void ToggleFocusOutline(const Editor& e, int component) {
    PutImage(e.x + KnobLeft(e.levels[component]) - 3, e.y + RowTop[component], e.focusOutline, PutXor);
}

// The knob follows the pointer; the dotted outline marks it while held.
void DragKnob(Editor& e, int component) {
    // Where the knob was gripped, kept so that it does not jump to the pointer when the drag
    // begins.
    const int grab = RelX(e) - KnobLeft(e.levels[component]);
    MouseHide();
    ToggleFocusOutline(e, component);
    MouseShow();
    while (gs.mouseButtons == 1) {
        ReadMouse();
        // Outside the slider's row the knob holds its place but the drag goes on; only a change of
        // buttons ends it.
        if (!InBand(e, component)) continue;
        // At level 10 the knob's left edge is 105. Gripped at 110, grab is 5; with the pointer at
        // 117 the distance is 117 - 5 - 85 = 27, and half of it rounds to level 14.
        const int level = std::clamp(HalfToEven(RelX(e) - grab - 85), MinLevel, MaxLevel);
        if (level == e.levels[component]) continue;
        MouseHide();
        // The outline is taken away while the old level still stands. It reaches one row above and
        // below the area DrawTrack repaints, so the redraw alone would leave traces.
        ToggleFocusOutline(e, component);
        e.levels[component] = level;
        Component(e.workingColours[e.selectedColour], component) = static_cast<i16>(level);
        // The plain drawing functions suffice, because the pointer is already hidden for the whole
        // update.
        DrawValue(e, component);
        DrawTrack(e, component);
        ToggleFocusOutline(e, component);
        MouseShow();
        ApplySelected(e);
    }
    MouseHide();
    ToggleFocusOutline(e, component);
    MouseShow();
}

void PressOnSlider(Editor& e, int component) {
    const int px = RelX(e);
    const int kx = KnobLeft(e.levels[component]);
    if (62 <= px && px <= 79) {
        HoldArrow(e, component, -1);
    } else if (232 <= px && px <= 249) {
        HoldArrow(e, component, +1);
    } else if (84 <= px && px <= 229) {
        // The knob is 17 pixels wide for hits, kx to kx + 16; a press elsewhere on the track pages
        // towards it.
        if (kx <= px && px <= kx + 16)
            DragKnob(e, component);
        else
            PageTrack(e, component);
    }
}

// ---- Buttons and keys -----------------------------------------------------------

Outcome Ok(Editor& e) {
    // The palette already shows these colours, so only the table in force has to be updated.
    gs.currentColours = e.workingColours;
    return Outcome::Close;
}

Outcome Cancel(Editor& e) {
    e.workingColours = gs.currentColours;
    // Changes went to the palette as they were made, so it must be written back as well as the
    // table.
    ApplyAll(e);
    return Outcome::Close;
}

Outcome ResetFrom(Editor& e, const ColourTable& table) {
    e.workingColours[e.selectedColour] = table[e.selectedColour];
    // Must come before ApplySelected, which reads the levels and would otherwise send the old
    // colour to the palette.
    LoadLevels(e);
    ApplySelected(e);
    e.previousSelection = -1;
    return Outcome::Stay;
}

Outcome ResetAllFrom(Editor& e, const ColourTable& table) {
    e.workingColours = table;
    ApplyAll(e);
    // The levels are still the old ones here; the -1 makes the main loop call ShowSelection, which
    // reloads them.
    e.previousSelection = -1;
    return Outcome::Stay;
}

// Expects upper case, as EditColors supplies it. R and A go back to the colours in force, D and F
// to the defaults; an empty or unknown key changes nothing.
Outcome HandleKey(Editor& e, const std::string& key) {
    if (key == "O") return Ok(e);
    if (key == "C") return Cancel(e);
    if (key == "R") return ResetFrom(e, gs.currentColours);
    if (key == "A") return ResetAllFrom(e, gs.currentColours);
    if (key == "D") return ResetFrom(e, gs.defaultColours);
    if (key == "F") return ResetAllFrom(e, gs.defaultColours);
    return Outcome::Stay;
}

Outcome PressOnButtons(Editor& e) {
    const int px = RelX(e);
    const int py = RelY(e);
    const bool leftColumn = 29 <= px && px <= 151;
    const bool rightColumn = 162 <= px && px <= 284;
    if (182 <= py && py <= 200) {
        // A press that PressButton does not report as 1 falls through to Stay, and the action is
        // not carried out.
        if (leftColumn && PressEditorButton(e, OkButton)) return Ok(e);
        if (rightColumn && PressEditorButton(e, CancelButton)) return Cancel(e);
    } else if (211 <= py && py <= 229) {
        if (leftColumn && PressEditorButton(e, ResetButton)) return ResetFrom(e, gs.currentColours);
        if (rightColumn && PressEditorButton(e, ResetAllButton)) return ResetAllFrom(e, gs.currentColours);
    } else if (240 <= py && py <= 258) {
        if (leftColumn && PressEditorButton(e, DefaultButton)) return ResetFrom(e, gs.defaultColours);
        if (rightColumn && PressEditorButton(e, DefaultAllButton)) return ResetAllFrom(e, gs.defaultColours);
    }
    return Outcome::Stay;
}

// The row of sliders under the pointer, or -1.
int SliderUnderPointer(const Editor& e) {
    // The rows cover 92 to 110, 122 to 140 and 152 to 170; they do not overlap, so the first match
    // is the only one.
    for (int component = 0; component < 3; ++component)
        if (InBand(e, component)) return component;
    return -1;
}

bool PressOnSwatch(Editor& e) {
    const int px = RelX(e);
    const int py = RelY(e);
    const bool firstRow = 30 <= py && py <= 53;
    const bool secondRow = 59 <= py && py <= 81;
    if (!firstRow && !secondRow) return false;
    for (int j = 0; j < 8; ++j) {
        // At x = 70 only column 2 matches, covering 64 to 87: attribute 2 in the first row, 10 in
        // the second.
        if (8 + 28 * j <= px && px <= 31 + 28 * j) e.selectedColour = firstRow ? j : 8 + j;
    }
    // True also for a press in the gaps between swatches: the rows claim the press and the
    // selection stays as it was.
    return true;
}

// One press does one thing, decided by where it began.
Outcome HandlePress(Editor& e) {
    if (PressOnSwatch(e)) return Outcome::Stay;
    const int slider = SliderUnderPointer(e);
    if (slider >= 0) {
        PressOnSlider(e, slider);
        return Outcome::Stay;
    }
    return PressOnButtons(e);
}

// After a new swatch or an action: the sliders show the selected attribute.
void ShowSelection(Editor& e) {
    LoadLevels(e);
    for (int c = 0; c < 3; ++c) {
        RedrawValue(e, c);
        RedrawTrack(e, c);
    }
    // After a reset the selection has not moved and the swatches follow the palette, so the frames
    // need no redraw.
    if (e.previousSelection >= 0) DrawSelection(e, e.previousSelection);
}

}  // namespace

void EditColors(int x, int y) {
    Editor e;
    e.x = x;
    e.y = y;
    OpenEditor(e);

    for (;;) {
        // Noted before any input is handled, so that the comparison below sees both a new swatch
        // and the -1 of a reset.
        e.previousSelection = e.selectedColour;
        ReadMouse();
        gs.lastKey = UpperKey(ReadKey());
        if (HandleKey(e, gs.lastKey) == Outcome::Close) break;
        if (gs.mouseButtons == 1 && HandlePress(e) == Outcome::Close) break;
        if (e.selectedColour != e.previousSelection) ShowSelection(e);
        // Holds the loop until release, so one press cannot act again on the next pass; this
        // covers the other buttons too.
        if (gs.mouseButtons != 0) WaitMouseRelease();
    }

    MouseHide();
    PutImage(x, y, gs.rightScreenSave, PutPset);
    MouseShow();
}
