#include "ui/buttons.h"

#include "flow/game_state.h"
#include "platform/machine.h"
#include "text/text.h"
#include "ui/mouse.h"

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

}  // namespace

void DrawButton(int x, int y, const std::string& label, int& hotKey) {
    ClampHotKey(label, hotKey);
    const ButtonFrame f = FrameOf(x, y, label);
    MouseHide();
    FillBox(x, y, f.right, f.bottom, 7);
    DrawLine(x - 1, y - 1, f.right, y - 1, 15);
    DrawLine(x - 2, y - 2, f.right + 1, y - 2, 15);
    DrawLine(x - 1, y - 1, x - 1, f.bottom + 1, 15);
    DrawLine(x - 2, y - 2, x - 2, f.bottom + 2, 15);
    DrawLine(x, f.bottom + 1, f.right + 1, f.bottom + 1, 8);
    DrawLine(x - 1, f.bottom + 2, f.right + 2, f.bottom + 2, 8);
    DrawLine(f.right + 1, y - 1, f.right + 1, f.bottom + 1, 8);
    DrawLine(f.right + 2, y - 2, f.right + 2, f.bottom + 2, 8);
    DrawTextAt(gs.romFont, label, x + 4, y + 2, 8, 0);
    if (hotKey > 0) {
        const int ux = UnderlineStart(x, hotKey);
        DrawLine(ux, y + 15, ux + 8, y + 15, 0);
    }
    MouseShow();
}

void DrawButtonPressed(int x, int y, const std::string& label, int& hotKey) {
    ClampHotKey(label, hotKey);
    const ButtonFrame f = FrameOf(x, y, label);
    MouseHide();
    FillBox(x, y, f.right, f.bottom, 7);
    DrawLine(x - 1, y - 1, f.right, y - 1, 8);
    DrawLine(x - 2, y - 2, f.right + 1, y - 2, 8);
    DrawLine(x - 1, y - 1, x - 1, f.bottom + 1, 8);
    DrawLine(x - 2, y - 2, x - 2, f.bottom + 2, 8);
    DrawLine(x, f.bottom + 1, f.right + 1, f.bottom + 1, 7);
    DrawLine(x - 1, f.bottom + 2, f.right + 2, f.bottom + 2, 15);
    DrawLine(f.right + 1, y - 1, f.right + 1, f.bottom + 1, 7);
    DrawLine(f.right + 2, y - 2, f.right + 2, f.bottom + 2, 15);
    DrawTextAt(gs.romFont, label, x + 5, y + 3, 8, 0);
    if (hotKey > 0) {
        const int ux = UnderlineStart(x, hotKey);
        DrawLine(ux + 1, y + 16, ux + 9, y + 16, 0);
    }
    MouseShow();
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
