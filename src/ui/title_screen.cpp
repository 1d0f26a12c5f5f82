// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/title_screen.h"

#include <algorithm>
#include <string>

#include "core/game_state.h"
#include "core/image_bank.h"
#include "core/mouse.h"
#include "platform/machine.h"
#include "platform/pc/keyboard.h"
#include "text/outline.h"
#include "text/text.h"
#include "ui/menus.h"

namespace {

// ---- The title screen --------------------------------------------------------

struct LetteringPass {
    // One stretch of the title text and where and how to draw it. The ten letters are cut into two
    // stretches, 0 to 5 and 6 to 9, and each stretch has two passes, a shadow and the lettering.
    int firstLetter;  // 0-based into titleText
    int letterCount;
    int x, y;
    int lineColour, diagonalColour;
};

// The shadow first, one pixel right and down of the lettering itself.
constexpr LetteringPass TitlePasses[] = {
    {0, 6, 4, -17, 7, 8},
    {6, 4, 109, 225, 7, 8},
    {0, 6, 3, -18, 15, 12},
    {6, 4, 108, 224, 15, 9},
};

// Draws the passes in table order, so both shadows are down before either lettering pass covers
// them.
void DrawTitleLettering() {
    SelectFont("THICK");
    for (const LetteringPass& pass : TitlePasses) {
        // substr shortens the stretch at the end of the text but throws if the start lies beyond
        // it, so gs.titleText needs at least six characters for the passes that start at 6.
        const std::string letters = gs.titleText.substr(static_cast<std::size_t>(pass.firstLetter),
                                                        static_cast<std::size_t>(pass.letterCount));
        int x = pass.x;
        int y = pass.y;
        DrawOutlineText(letters, x, y, 107, 0, pass.lineColour, pass.diagonalColour, 14, 21, gs.currentFont,
                        gs.soundOn);
    }
}

// A text in its shadow colour one pixel right and down, then in its own colour.
void DrawShadowedText(const std::string& text, int x, int y, int advance, int colour) {
    // The shadow goes first, so that the text itself lies on top where the two overlap.
    DrawTextAt(gs.currentFont, text, x + 1, y + 1, advance, 1);
    DrawTextAt(gs.currentFont, text, x, y, advance, colour);
}

// The font is chosen before the first text, because DrawShadowedText draws with whatever
// gs.currentFont holds at that moment.
void DrawVersionAndCredits() {
    SelectFont("THIN8X8");
    DrawShadowedText(gs.versionText, 516, 406, 6, 14);
    // Put with XOR, so the picture shows its own colours on background 0, and a second put at the
    // same place would cancel the first.
    PutImage(465, 421, ImageAt(Pic::Title), PutXor);
    DrawShadowedText(gs.datedCredit, 498, 454, 6, 15);
    DrawShadowedText("by " + gs.authorCredit, 498, 464, 6, 15);
}

void DrawMenuPrompt() {
    SelectFont("SANSERIF");
    // Filled boxes, each one pixel smaller on every side, leave a frame: two rings of 14, three of
    // 9, then the inside in 0. They must go from large to small, or a later box would cover the
    // earlier ones.
    FillBox(178, 424, 458, 447, 14);
    FillBox(179, 425, 457, 446, 14);
    FillBox(180, 426, 456, 445, 9);
    FillBox(181, 427, 455, 444, 9);
    FillBox(182, 428, 454, 443, 9);
    FillBox(183, 429, 453, 442, 0);
    const std::string prompt = "Press right mouse button for menu";
    // Three copies, each one pixel further up and left, give the letters depth. The last one, in
    // 14, ends up on top.
    DrawTextAt(gs.currentFont, prompt, 187, 431, 8, 1);
    DrawTextAt(gs.currentFont, prompt, 186, 430, 8, 9);
    DrawTextAt(gs.currentFont, prompt, 185, 429, 8, 14);
}

// ---- The name entry -------------------------------------------------------------

constexpr int FirstCursor = 238;
// (398 - 238) / 8 = 20 cells. The cursor may stand here, but TypeCharacter refuses a character,
// which keeps the buffer at 20 or fewer.
constexpr int LastCursor = 398;  // after the 20th character
constexpr int CellWidth = 8;
constexpr int CursorLine = 156;

// The cursor is a screen x, not an index: FirstCursor plus a multiple of CellWidth, up to
// LastCursor. It may stand beyond the end of the buffer, since the Right key does not stop at the
// text.
struct NameEditor {
    std::string buffer;
    int cursor = FirstCursor;
};

// Leaves SCRIPT selected, the font DrawBuffer then writes the name with.
void DrawNameBox() {
    FillBox(227, 115, 412, 164, 0);
    for (int i = 0; i <= 3; ++i) DrawBox(226 - i, 114 - i, 413 + i, 165 + i, 9);
    DrawBox(222, 110, 417, 169, 14);
    DrawBox(221, 109, 418, 170, 14);
    SelectFont("DELUX");
    const std::string prompt = "Enter your name:";
    DrawTextAt(gs.currentFont, prompt, 242, 125, 10, 1);
    DrawTextAt(gs.currentFont, prompt, 241, 124, 10, 9);
    DrawTextAt(gs.currentFont, prompt, 240, 123, 10, 14);
    SelectFont("SCRIPT");
}

// Blanks the whole line before drawing the new mark, so the old position need not be known. 406 is
// LastCursor + CellWidth, the right end of the last possible mark.
void DrawCursor(int cursor) {
    DrawLine(FirstCursor, CursorLine, 406, CursorLine, 0);
    DrawLine(cursor, CursorLine, cursor + CellWidth, CursorLine, 15);
}

// Clears the full field first, so a shortened text leaves no old characters behind. The box ends
// at 155, one line above the cursor mark.
void DrawBuffer(const std::string& buffer) {
    FillBox(FirstCursor, 142, LastCursor, 155, 0);
    if (!buffer.empty()) DrawTextAt(gs.currentFont, buffer, FirstCursor, 142, CellWidth, 11);
}

void RefusedKey() {
    if (gs.soundOn == 1) Beep();
}

// 1-based place of the character under the cursor.
std::size_t PositionUnderCursor(int cursor) { return static_cast<std::size_t>((cursor - FirstCursor + CellWidth) / CellWidth); }

// Removes the character at this 1-based place, if the text reaches it.
void RemoveAt(std::string& buffer, std::size_t place) {
    if (place >= 1 && place <= buffer.size()) buffer.erase(place - 1, 1);
}

// Selects SCRIPT again afterwards, so the name is still drawn in its font whatever the menu
// selected.
void OpenTitleMenu() {
    RunMainMenu(MenuMoment::TitleScreen);
    SelectFont("SCRIPT");
}

void ConfirmName(const NameEditor& editor) {
    if (editor.buffer.empty()) {
        RefusedKey();
        return;
    }
    // A non-empty gs.playerName is what ends the loop in EnterPlayerName, which is why an empty
    // buffer is refused above.
    gs.playerName = editor.buffer;
    ClearScreen();
}

// Typing overwrites; past the end of the text the gap is filled with spaces.
void TypeCharacter(NameEditor& editor, char c) {
    if (editor.cursor >= LastCursor) {
        RefusedKey();
        return;
    }
    // With "AB" and the cursor at 270, the place is (270 - 238 + 8) / 8 = 5. The buffer grows to
    // five characters, the fifth becomes c, and the cursor moves to 278.
    const std::size_t place = PositionUnderCursor(editor.cursor);
    if (editor.buffer.size() < place) editor.buffer.resize(place, ' ');
    editor.buffer[place - 1] = c;
    editor.cursor += CellWidth;
}

void ActOnExtendedKey(NameEditor& editor, int scanCode) {
    switch (scanCode) {
        case Scan::Right:
            if (editor.cursor < LastCursor) editor.cursor += CellWidth;
            break;
        case Scan::Left:
            if (editor.cursor > FirstCursor) editor.cursor -= CellWidth;
            break;
        case Scan::Home: editor.cursor = FirstCursor; break;
        // A full buffer of 20 characters puts the cursor exactly on LastCursor.
        case Scan::End: editor.cursor = FirstCursor + CellWidth * static_cast<int>(editor.buffer.size()); break;
        case Scan::Delete:
            if (!editor.buffer.empty()) RemoveAt(editor.buffer, PositionUnderCursor(editor.cursor));
            break;
        case Scan::CtrlEnd:
            // Keeps what lies left of the cursor: at 254 the place is 3, so two characters stay.
            // The min covers a cursor beyond the text, which then stays whole.
            if (!editor.buffer.empty())
                editor.buffer = editor.buffer.substr(0, std::min(editor.buffer.size(), PositionUnderCursor(editor.cursor) - 1));
            break;
        default: break;
    }
}

void ActOnKey(NameEditor& editor, const std::string& key) {
    // Two characters with a leading zero are an extended key, whose scan code is the second. The
    // cast keeps codes above 127 from turning negative.
    if (key.size() == 2 && key[0] == '\0') {
        ActOnExtendedKey(editor, static_cast<unsigned char>(key[1]));
        return;
    }
    if (key.size() != 1) return;
    switch (key[0]) {
        case 27: OpenTitleMenu(); break;
        case 13: ConfirmName(editor); break;
        case 8:
            // The place left of the cursor is one less than the place under it: at 254 it is 16 /
            // 8 = 2. Beyond the end of the text RemoveAt does nothing and just the cursor moves
            // back.
            if (!editor.buffer.empty() && editor.cursor > FirstCursor) {
                RemoveAt(editor.buffer, static_cast<std::size_t>((editor.cursor - FirstCursor) / CellWidth));
                editor.cursor -= CellWidth;
            }
            break;
        default: TypeCharacter(editor, key[0]); break;
    }
}

}  // namespace

void ShowTitleScreen() {
    DrawTitleLettering();
    DrawVersionAndCredits();
    DrawMenuPrompt();
    SelectFont("SCRIPT");
}

void EnterPlayerName() {
    ShowTitleScreen();
    DrawNameBox();

    // A name left from before would end the loop below before a single key is read.
    gs.playerName.clear();
    gs.lastKey.clear();
    NameEditor editor;
    // These two hold what is on the screen now, so that a field is redrawn just when it changed.
    // Their start values match the empty field and the mark drawn below.
    std::string drawnBuffer;
    int drawnCursor = FirstCursor;
    DrawLine(FirstCursor, CursorLine, FirstCursor + CellWidth, CursorLine, 15);

    while (gs.playerName.empty()) {
        // Drawing comes before reading, so once ConfirmName has cleared the screen the loop ends
        // without drawing on it again.
        if (editor.cursor != drawnCursor) DrawCursor(editor.cursor);
        if (editor.buffer != drawnBuffer) DrawBuffer(editor.buffer);
        drawnCursor = editor.cursor;
        drawnBuffer = editor.buffer;

        gs.lastKey = ReadKey();
        ReadMouse();
        // Replaces whatever key was read in this pass.
        if (gs.mouseButtons == 2) gs.lastKey.assign(1, 27);  // the right button acts as Escape
        ActOnKey(editor, gs.lastKey);
        // Without the wait, a right button still held down would count as another Escape in the
        // next pass.
        WaitMouseRelease();
    }
}
