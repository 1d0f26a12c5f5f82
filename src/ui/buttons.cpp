// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/buttons.h"

#include "core/game_state.h"
#include "core/mouse.h"
#include "platform/machine.h"
#include "text/text.h"

namespace {

struct ButtonFrame {
    int right = 0;
    int bottom = 0;
};

// The face is eight pixels a letter plus a margin; the bevel adds two lines
// on each side of it.
ButtonFrame FrameOf(int x, int y, const std::string& label) {
    return {x + 8 * static_cast<int>(label.size()) + 8, y + 17};
}

// A hot key past the end of the label underlines its last letter, and the
// caller keeps the corrected position.
void ClampHotKey(const std::string& label, int& hotKey) {
    const int length = static_cast<int>(label.size());
    if (hotKey > length) hotKey = length;
}

int UnderlineStart(int x, int hotKey) { return x + 8 * hotKey - 5; }

bool PointerOnButton(int x, int y, const ButtonFrame& frame) {
    return gs.mouseX >= x - 2 && gs.mouseX <= frame.right + 2 && gs.mouseY >= y - 2 &&
           gs.mouseY <= frame.bottom + 2;
}

// The raised and the pressed button differ only in their edge colours and in
// the label and underline moving one pixel right and down.
struct ButtonLook {
    int topLeft;      // the four lines of the top and left edges
    int innerBottomRight;
    int outerBottomRight;
    int shift;
};
constexpr ButtonLook Raised{LightColour, DarkColour, DarkColour, 0};
constexpr ButtonLook Pressed{DarkColour, FaceColour, LightColour, 1};

void DrawButtonLook(int x, int y, const std::string& label, int& hotKey, const ButtonLook& look) {
    ClampHotKey(label, hotKey);
    const ButtonFrame f = FrameOf(x, y, label);
    MouseHide();
    FillBox(x, y, f.right, f.bottom, FaceColour);
    DrawLine(x - 1, y - 1, f.right, y - 1, look.topLeft);
    DrawLine(x - 2, y - 2, f.right + 1, y - 2, look.topLeft);
    DrawLine(x - 1, y - 1, x - 1, f.bottom + 1, look.topLeft);
    DrawLine(x - 2, y - 2, x - 2, f.bottom + 2, look.topLeft);
    DrawLine(x, f.bottom + 1, f.right + 1, f.bottom + 1, look.innerBottomRight);
    DrawLine(x - 1, f.bottom + 2, f.right + 2, f.bottom + 2, look.outerBottomRight);
    DrawLine(f.right + 1, y - 1, f.right + 1, f.bottom + 1, look.innerBottomRight);
    DrawLine(f.right + 2, y - 2, f.right + 2, f.bottom + 2, look.outerBottomRight);
    DrawTextAt(gs.romFont, label, x + 4 + look.shift, y + 2 + look.shift, 8, 0);
    if (hotKey > 0) {
        const int ux = UnderlineStart(x, hotKey) + look.shift;
        DrawLine(ux, y + 15 + look.shift, ux + 8, y + 15 + look.shift, 0);
    }
    MouseShow();
}

}  // namespace

void DrawButton(int x, int y, const std::string& label, int& hotKey) { DrawButtonLook(x, y, label, hotKey, Raised); }

void DrawButtonPressed(int x, int y, const std::string& label, int& hotKey) {
    DrawButtonLook(x, y, label, hotKey, Pressed);
}

int PressButton(int x, int y, const std::string& label, int& hotKey) {
    const ButtonFrame f = FrameOf(x, y, label);
    DrawButtonPressed(x, y, label, hotKey);
    bool drawnPressed = true;
    while (gs.mouseButtons == 1) {
        ReadMouse();
        const bool on = PointerOnButton(x, y, f);
        if (!on && drawnPressed) {
            DrawButton(x, y, label, hotKey);
            drawnPressed = false;
        } else if (on && !drawnPressed) {
            DrawButtonPressed(x, y, label, hotKey);
            drawnPressed = true;
        }
    }
    int result = 0;
    if (PointerOnButton(x, y, f)) {
        DrawButton(x, y, label, hotKey);
        result = 1;
    }
    WaitMouseRelease();
    return result;
}
