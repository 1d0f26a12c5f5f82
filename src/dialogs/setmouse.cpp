// SPDX-License-Identifier: GPL-2.0-or-later
// The mouse sensitivity dialog: a slider from 1 to 15 with two arrow
// buttons, a thumb to drag, and Save / Cancel. The driver follows the
// candidate value while the dialog is open so the player can try it.
#include "dialogs/setmouse.h"

#include <cctype>
#include <string>

#include "core/game_state.h"
#include "core/mouse.h"
#include "platform/machine.h"
#include "text/text.h"
#include "ui/buttons.h"

namespace {

constexpr int MinSensitivity = 1;
constexpr int MaxSensitivity = 15;

// Everything the dialog keeps while it is open; coordinates are relative
// to its corner (x, y).
struct Dialog {
    int x = 0;
    int y = 0;
    int v = 8;             // the candidate value
    int tx = 92;           // the thumb's left edge
    bool thumbPressed = false;
};

void Apply(int n) { MouseSetSensitivity(n, 2 * n); }

void Line(const Dialog& d, int x1, int y1, int x2, int y2, int colour) {
    DrawLine(d.x + x1, d.y + y1, d.x + x2, d.y + y2, colour);
}

void Fill(const Dialog& d, int x1, int y1, int x2, int y2, int colour) {
    FillBox(d.x + x1, d.y + y1, d.x + x2, d.y + y2, colour);
}

std::string UpperKey(const std::string& key) {
    std::string upper = key;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// A square arrow button whose bevel lies on (left, top)-(right, bottom):
// light top and left, dark bottom and right when raised, swapped when pressed.
void DrawArrowBevel(const Dialog& d, int left, int top, int right, int bottom, bool pressed) {
    const int upper = pressed ? DarkColour : LightColour;
    const int lower = pressed ? LightColour : DarkColour;
    Fill(d, left + 2, top + 2, right - 2, bottom - 2, FaceColour);  // clears the arrow for its new place
    Line(d, left + 1, top + 1, right - 2, top + 1, upper);
    Line(d, left, top, right - 1, top, upper);
    Line(d, left + 1, top + 1, left + 1, bottom - 1, upper);
    Line(d, left, top, left, bottom, upper);
    Line(d, left + 2, bottom - 1, right - 1, bottom - 1, lower);
    Line(d, left + 1, bottom, right, bottom, lower);
    Line(d, right - 1, top + 1, right - 1, bottom - 1, lower);
    Line(d, right, top, right, bottom, lower);
}

void DrawArrowGlyph(const Dialog& d, char glyph, int gx, int gy) {
    SelectFont("THIN8X8");
    DrawTextAt(gs.currentFont, std::string(1, glyph), d.x + gx, d.y + gy, 8, DarkColour);
}

void DrawLeftArrow(const Dialog& d, bool pressed) {
    const int shift = pressed ? 1 : 0;
    MouseHide();
    DrawArrowBevel(d, 5, 79, 27, 97, pressed);
    DrawArrowGlyph(d, 17, 8 + shift, 81 + shift);
    Line(d, 15 + shift, 88 + shift, 21 + shift, 88 + shift, DarkColour);
    MouseShow();
}

void DrawRightArrow(const Dialog& d, bool pressed) {
    const int shift = pressed ? 1 : 0;
    MouseHide();
    DrawArrowBevel(d, 173, 79, 195, 97, pressed);
    Line(d, 178 + shift, 88 + shift, 184 + shift, 88 + shift, DarkColour);
    DrawArrowGlyph(d, 16, 185 + shift, 81 + shift);
    MouseShow();
}

// The value in wide digits, centred by its length, then the thumb at it.
void DrawValueAndThumb(Dialog& d) {
    const std::string text = std::to_string(d.v);
    SelectFont("THICK");
    MouseHide();
    Fill(d, 83, 41, 117, 65, FaceColour);
    const int tx0 = 2 + 9 * (11 - static_cast<int>(text.size()));
    const struct { int dx, dy, colour; } passes[] = {
        {1, 41, DarkColour}, {1, 40, DarkColour}, {0, 40, LightColour}, {0, 39, LightColour}};
    for (const auto& pass : passes) {
        int px = d.x + tx0 + pass.dx;
        int py = d.y + pass.dy;
        DrawTextWideInterlaced(gs.currentFont, text, px, py, 18, 0, pass.colour);
    }

    Fill(d, d.tx - 1, 79, d.tx + 16, 96, FaceColour);
    d.tx = 8 * d.v + 28;
    const int lower = d.thumbPressed ? LightColour : DarkColour;
    const int upper = d.thumbPressed ? DarkColour : LightColour;
    Line(d, d.tx, 96, d.tx + 16, 96, lower);
    Line(d, d.tx + 16, 79, d.tx + 16, 96, lower);
    Line(d, d.tx - 1, 79, d.tx + 16, 79, upper);
    Line(d, d.tx - 1, 80, d.tx - 1, 96, upper);
    MouseShow();
}

void DrawDialog(Dialog& d) {
    Fill(d, 0, 0, 200, 100, FaceColour);
    DrawBox(d.x + 1, d.y + 1, d.x + 199, d.y + 99, LightColour);
    Line(d, 2, 32, 198, 32, LightColour);
    Line(d, 3, 75, 197, 75, FaceColour);
    Line(d, 2, 76, 198, 76, LightColour);
    Line(d, 3, 77, 197, 77, FaceColour);
    Fill(d, 3, 78, 197, 97, FaceColour);
    DrawLeftArrow(d, false);
    DrawRightArrow(d, false);

    int tx = d.x + 26, ty = d.y + 2;
    DrawTextTall(gs.romFont, "Mouse Sensitivity", tx, ty, 9, 0, DarkColour);
    tx = d.x + 25;
    ty = d.y + 1;
    DrawTextTall(gs.romFont, "Mouse Sensitivity", tx, ty, 9, 0, LightColour);

    int saveKey = 2, cancelKey = 1;
    DrawButton(d.x + 10, d.y + 46, " Save ", saveKey);
    DrawButton(d.x + 134, d.y + 46, "Cancel", cancelKey);
}

int RelX(const Dialog& d) { return gs.mouseX - d.x; }
int RelY(const Dialog& d) { return gs.mouseY - d.y; }

bool InStrip(const Dialog& d) { return 80 < RelY(d) && RelY(d) < 95; }

// Holding an arrow: a step once the clock has moved past the press, then
// one every 0.2 seconds while the pointer stays on the arrow.
void HoldArrow(Dialog& d, int step, int arrowLeft, int arrowRight) {
    const bool left = step < 0;
    if (left) DrawLeftArrow(d, true); else DrawRightArrow(d, true);
    double nextStep = SecondsSinceMidnight();
    while (gs.mouseButtons == 1 && InStrip(d) && arrowLeft < RelX(d) && RelX(d) < arrowRight) {
        const double now = SecondsSinceMidnight();
        if (now > nextStep) {
            nextStep = now + 0.2;
            const bool canMove = left ? d.v > MinSensitivity : d.v < MaxSensitivity;
            if (canMove) {
                d.v += step;
                Apply(d.v);
                DrawValueAndThumb(d);
            }
        }
        ReadMouse();
    }
    if (left) DrawLeftArrow(d, false); else DrawRightArrow(d, false);
}

// Dragging the thumb: beyond a 6-pixel dead zone every full 6 pixels move
// the value by one. The driver gets the value only when the drag ends.
void DragThumb(Dialog& d) {
    int anchor = RelX(d);
    d.thumbPressed = true;
    DrawValueAndThumb(d);
    while (gs.mouseButtons == 1 && InStrip(d) && 27 < RelX(d) && RelX(d) < 172) {
        const int rx = RelX(d);
        if (rx > anchor + 6 && d.v < MaxSensitivity) {
            for (int point = rx; point > anchor + 6 && d.v < MaxSensitivity; point -= 6) ++d.v;
            anchor = rx;
            DrawValueAndThumb(d);
        } else if (rx < anchor - 6 && d.v > MinSensitivity) {
            for (int point = rx; point < anchor - 6 && d.v > MinSensitivity; point += 6) --d.v;
            anchor = rx;
            DrawValueAndThumb(d);
        }
        ReadMouse();
    }
    Apply(d.v);
    Pause(0.2);
    d.thumbPressed = false;
    DrawValueAndThumb(d);
    WaitMouseRelease();
}

// One left press: returns true when it closed the dialog.
bool HandlePress(Dialog& d, std::int16_t& sensitivity) {
    const int rx = RelX(d);
    const int ry = RelY(d);
    if (InStrip(d)) {
        if (6 < rx && rx < 25) {
            HoldArrow(d, -1, 6, 25);
        } else if (174 < rx && rx < 193) {
            HoldArrow(d, +1, 174, 193);
        } else if (d.tx < rx && rx < d.tx + 16) {
            DragThumb(d);
        }
    }
    if (45 <= ry && ry <= 64) {
        int saveKey = 2, cancelKey = 1;
        if (8 < rx && rx < 68) {
            if (PressButton(d.x + 10, d.y + 46, " Save ", saveKey) == 1) {
                sensitivity = static_cast<std::int16_t>(d.v);
                return true;
            }
        } else if (132 < rx && rx < 192) {
            if (PressButton(d.x + 134, d.y + 46, "Cancel", cancelKey) == 1) {
                Apply(sensitivity);
                return true;
            }
        }
    }
    WaitMouseRelease();
    return false;
}

}  // namespace

void EditMouseSensitivity(int x, int y, std::int16_t& sensitivity) {
    Dialog d;
    d.x = x;
    d.y = y;

    MouseHide();
    MouseSetRange(0, 630, 0, 470);
    SaveRect(x, y, x + 200, y + 100, gs.rightScreenSave);
    d.v = sensitivity;
    d.tx = 8 * d.v + 28;
    DrawDialog(d);
    DrawValueAndThumb(d);
    Apply(d.v);
    MouseShow();
    WaitMouseRelease();

    for (;;) {
        ReadMouse();
        gs.lastKey = UpperKey(ReadKey());
        if (gs.lastKey == "S") {
            sensitivity = static_cast<std::int16_t>(d.v);
            break;
        }
        if (gs.lastKey == "C") {
            Apply(sensitivity);
            break;
        }
        if (gs.mouseButtons == 1 && HandlePress(d, sensitivity)) break;
    }

    MouseHide();
    PutImage(x, y, gs.rightScreenSave, PutPset);
    MouseShow();
    WaitMouseRelease();
}
