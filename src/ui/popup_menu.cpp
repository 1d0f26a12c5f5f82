// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/popup_menu.h"

#include <cmath>
#include <string>

#include "core/game_state.h"
#include "core/mouse.h"
#include "platform/machine.h"
#include "scores/high_scores.h"
#include "text/text.h"
#include "ui/menu_actions.h"
#include "ui/menus.h"
#include "ui/newyesno.h"

namespace {

// An item's mark decides what a click on it does. BuildMainMenu writes these values as plain
// numbers and the option settings store 1 and 2 directly, so a change here must be made there too.
constexpr i16 MarkCloses = 0;
constexpr i16 MarkChecked = 1;
constexpr i16 MarkUnchecked = 2;
constexpr i16 MarkResetScores = 5;
constexpr i16 MarkAttention = 10;
constexpr i16 MarkColours = 66;
constexpr i16 MarkMouse = 77;
constexpr i16 MarkExit = 88;
constexpr i16 MarkSpent = 99;

const std::string CheckMark(1, static_cast<char>(251));

// Halves go to the even neighbour, as the screen arithmetic of the menus
// has always rounded.
int RoundHalfEven(double value) {
    // For example 278.5 gives 278 and 279.5 gives 280.
    const double down = std::floor(value);
    const double fraction = value - down;
    if (fraction > 0.5) return static_cast<int>(down) + 1;
    if (fraction < 0.5) return static_cast<int>(down);
    const int whole = static_cast<int>(down);
    return whole % 2 == 0 ? whole : whole + 1;
}

struct MenuBox {
    int count = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    // Items count from 1 and lie 23 lines apart: with top 29, item 1 is at 38 and item 2 at 61.
    int ItemLine(int k) const { return top + 9 + 23 * (k - 1); }
};

std::string PrefixOf(i16 mark) {
    if (mark == MarkChecked) return CheckMark + " ";
    // Two blanks take the place of the check mark and its space, so labels stay aligned.
    if (mark == MarkUnchecked) return "  ";
    return "";
}

// Text with a two-pixel shadow: blue-black first, then blue, then the face.
void DrawShadowedItemText(const std::string& text, int x, int y, int face) {
    int px = x + 2, py = y + 2;
    DrawRom14Text(text, px, py, 8, 0, 1);
    px = x + 1;
    py = y + 1;
    DrawRom14Text(text, px, py, 8, 0, FrameColour);
    px = x;
    py = y;
    DrawRom14Text(text, px, py, 8, 0, face);
}

// Must be called again after each dialog; AskYesNo, for one, leaves the pointer free over the
// whole screen.
void ConfineToList(const MenuBox& m) { MouseSetRange(m.left + 6, m.right - 6, m.top + 7, m.bottom - 6); }

void DrawTitleTab(const MenuBox& m) {
    const int length = static_cast<int>(gs.menuTitle.size());
    // Centres the title at nine pixels a letter. "Main Menu" in a box from 235 to 403 gives 319 -
    // 40.5 = 278.5, rounded to 278, and ends at 359.
    const int tx = RoundHalfEven((m.right - m.left) / 2.0 + m.left - length * 9 / 2.0);
    const int te = tx + 9 * length;
    const int tabTop = m.top - 27;
    const int tabEnd = m.top - 2;
    DrawLine(tx - 13, tabTop, tx - 13, tabEnd, FaceColour);
    DrawLine(tx - 12, tabTop, tx - 12, tabEnd, LightColour);
    DrawLine(tx - 11, tabTop, tx - 11, tabEnd, FaceColour);
    DrawLine(te + 13, tabTop, te + 13, tabEnd, FaceColour);
    DrawLine(te + 12, tabTop, te + 12, tabEnd, LightColour);
    DrawLine(te + 11, tabTop, te + 11, tabEnd, FaceColour);
    DrawLine(tx - 12, m.top - 27, te + 12, m.top - 27, FaceColour);
    DrawLine(tx - 11, m.top - 26, te + 11, m.top - 26, LightColour);
    DrawLine(tx - 10, m.top - 25, te + 10, m.top - 25, FaceColour);
    for (int i = 0; i < 4; ++i) DrawBox(tx - 10 + i, m.top - 24 + i, te + 10 - i, m.top - 2, FrameColour);
    FillBox(tx - 6, m.top - 20, te + 6, m.top - 1, 0);
    // BOLD stays in gs.currentFont afterwards; CloseMenu does not switch back.
    SelectFont("BOLD");
    DrawTextAt(gs.currentFont, gs.menuTitle, tx + 1, m.top - 16, 9, 1);
    DrawTextAt(gs.currentFont, gs.menuTitle, tx + 1, m.top - 17, 9, FrameColour);
    DrawTextAt(gs.currentFont, gs.menuTitle, tx, m.top - 18, 9, TextColour);
}

void DrawListFrame(const MenuBox& m) {
    // Each smaller box covers the middle of the one before, leaving a ring of its colour, so the
    // order must run from largest to smallest.
    FillBox(m.left - 1, m.top - 1, m.right + 1, m.bottom + 1, FaceColour);
    FillBox(m.left, m.top, m.right, m.bottom, LightColour);
    FillBox(m.left + 1, m.top + 1, m.right - 1, m.bottom - 1, FaceColour);
    FillBox(m.left + 2, m.top + 2, m.right - 2, m.bottom - 2, FrameColour);
    FillBox(m.left + 6, m.top + 6, m.right - 6, m.bottom - 6, 0);
}

void DrawItems(const MenuBox& m) {
    for (int k = 1; k <= m.count; ++k) {
        const int y = m.ItemLine(k);
        const i16 mark = gs.menuMarks[k];
        DrawShadowedItemText(PrefixOf(mark) + gs.menuItems[k], m.left + 16, y, mark == MarkAttention ? HighlightColour : TextColour);
        if (k < m.count) FillBox(m.left + 6, y + 17, m.right - 6, y + 19, FrameColour);
    }
}

void OpenMenu(const MenuBox& m) {
    MouseHide();
    if (gs.targetCursorActive == 1) SetMenuPointer();
    // Saved before anything is drawn and with the pointer hidden. It starts 27 lines above the box
    // to include the title tab, and CloseMenu must restore at this same corner.
    SaveRect(m.left - 1, m.top - 27, m.right + 1, m.bottom + 1, gs.leftScreenSave);
    DrawTitleTab(m);
    DrawListFrame(m);
    DrawItems(m);
    MouseShow();
    ConfineToList(m);
    ReadMouse();
    // A pointer outside the list is put on the last item: bottom - 7 is top + 23 * count + 3,
    // which the hit test in PopupMenu turns into count.
    if (gs.mouseX < m.left + 6 || gs.mouseX > m.right - 6 || gs.mouseY < m.top + 7 || gs.mouseY > m.bottom - 6)
        MouseSetPosition(m.left + RoundHalfEven((m.right - m.left) / 2.0), m.bottom - 7);
    WaitMouseRelease();
    gs.lastKey.clear();
}

void CloseMenu(const MenuBox& m) {
    MouseHide();
    PutImage(m.left - 1, m.top - 27, gs.leftScreenSave, PutPset);
    if (gs.targetCursorActive == 1) SetTargetPointer();
    MouseShow();
}

void RedrawCheckPrefix(const MenuBox& m, int k) {
    const int y = m.ItemLine(k);
    MouseHide();
    // Clears one eight-pixel character plus its two-pixel shadow; the label begins at m.left + 32
    // and is not touched.
    FillBox(m.left + 16, y, m.left + 25, y + 12, 0);
    DrawShadowedItemText(gs.menuMarks[k] == MarkChecked ? CheckMark : std::string(" "), m.left + 16, y, TextColour);
    MouseShow();
}

void GreyItem(const MenuBox& m, int k) {
    int x = m.left + 16, y = m.ItemLine(k);
    MouseHide();
    // Text paints only its ink, so the same letters in another colour cover the old ones exactly.
    // No prefix is drawn, so this suits only items without a check mark.
    DrawRom14Text(gs.menuItems[k], x, y, 8, 0, FaceColour);
    gs.menuMarks[k] = MarkSpent;
    MouseShow();
}

// Acts on a click on item k. Returns true when the click closes the menu.
bool ActOnItem(const MenuBox& m, int k) {
    // Puts the dialog 17 lines below the item's text: for item 3 with top 29, the text is at 84
    // and the dialog at 101.
    const int dialogY = m.top + 23 * k + 3;
    switch (gs.menuMarks[k]) {
    case MarkCloses:
    case MarkAttention:
        return true;
    case MarkChecked:
        gs.menuMarks[k] = MarkUnchecked;
        RedrawCheckPrefix(m, k);
        break;
    case MarkUnchecked:
        gs.menuMarks[k] = MarkChecked;
        RedrawCheckPrefix(m, k);
        break;
    case MarkResetScores: {
        const int yes = AskYesNo(m.left + 15, dialogY);
        ConfineToList(m);
        // A reset that failed leaves the item as it was, to be tried again.
        if (yes == 1 && ResetHighScores()) GreyItem(m, k);
        break;
    }
    case MarkColours:
        TheMenuActions().editColours(162, 20);
        ConfineToList(m);
        break;
    case MarkMouse: {
        // At the title screen left is 460, so 444 is cut to 439; a menu at 235 gives 219.
        const int x = m.left - 16 > 439 ? 439 : m.left - 16;
        TheMenuActions().editMouseSensitivity(x, dialogY, gs.mouseSensitivity);
        ConfineToList(m);
        break;
    }
    case MarkExit: {
        const int yes = AskYesNo(m.left + 15, dialogY);
        ConfineToList(m);
        // ExitGame does not return; after No the menu simply stays open.
        if (yes == 1) ExitGame();
        break;
    }
    case MarkSpent:
        Beep();
        break;
    default:
        break;
    }
    return false;
}

}  // namespace

std::int16_t PopupMenu(int count, int width, int left, int top) {
    MenuBox m;
    m.count = count;
    m.left = left;
    m.top = top;
    // Width is in characters: 20 from left 223 gives right 415. Six items from top 39 give bottom
    // 187.
    m.right = left + width * 8 + 32;
    m.bottom = top + count * 23 + 10;

    OpenMenu(m);
    std::int16_t result = 0;
    for (;;) {
        gs.lastKey = ReadKey();
        ReadMouse();
        if (gs.lastKey == std::string(1, '\x1b')) {
            result = 0;
            break;
        }
        if (gs.mouseButtons == 1) {
            const int k = (gs.mouseY - top - 7) / 23 + 1;
            if (k >= 1 && k <= count && ActOnItem(m, k)) {
                result = static_cast<std::int16_t>(k);
                break;
            }
        }
        // One press acts once; without the wait a held button would flip a check mark on every
        // pass.
        WaitMouseRelease();
    }
    CloseMenu(m);
    return result;
}
