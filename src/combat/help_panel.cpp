// SPDX-License-Identifier: GPL-2.0-or-later
#include "combat/help_panel.h"

#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/image_bank.h"
#include "core/mouse.h"
#include "platform/machine.h"
#include "text/text.h"

namespace {

enum class Style { heading, plain, hint };

// Positions are absolute screen pixels and must lie inside the box DrawHelpPanel clears, or old
// text would stay behind when the mode changes.
struct HelpLine {
    int x;
    int y;
    Style style;
    const char* text;
};

struct StyleLook {
    const char* font;
    int step;
    int shadowColour;
    int textColour;
};

// The hint style combines the plain font and step with the heading's colours.
StyleLook LookOf(Style style) {
    switch (style) {
        case Style::heading: return {"DELUX", 10, 9, 14};
        case Style::plain: return {"SANSERIF", 8, 4, 15};
        case Style::hint: return {"SANSERIF", 8, 9, 14};
    }
    // Reached only by a value outside the enumeration, which then looks like plain text.
    return {"SANSERIF", 8, 4, 15};
}

// Every help line: a black drop shadow, the style's shadow, then the text.
void DrawHelpLine(const HelpLine& line) {
    const StyleLook look = LookOf(line.style);
    // Must come before the drawing, which takes its font from gs.currentFont.
    SelectFont(look.font);
    // Painted from back to front, so the text ends on top: a heading at 235, 403 has its black
    // layer at 237, 405 and colour 9 at 236, 404.
    DrawTextAt(gs.currentFont, line.text, line.x + 2, line.y + 2, look.step, 1);
    DrawTextAt(gs.currentFont, line.text, line.x + 1, line.y + 1, look.step, look.shadowColour);
    DrawTextAt(gs.currentFont, line.text, line.x, line.y, look.step, look.textColour);
}

const std::vector<HelpLine> PlacingShipsLines = {
    {235, 403, Style::heading, "Anchor Ship:"},
    {250, 415, Style::plain, "Left mouse button."},
    {235, 427, Style::heading, "Rotate Ship:"},
    {250, 439, Style::plain, "Right mouse button."},
    {237, 452, Style::heading, "Menu:"},
    {285, 452, Style::plain, "ESCape key."},
};

const std::vector<HelpLine> LayingMinesLines = {
    {235, 403, Style::heading, "Set Mine:"},
    {250, 415, Style::plain, "Left mouse button."},
    {235, 427, Style::heading, "Menu:"},
    {250, 439, Style::plain, "Right mouse button,"},
    {250, 450, Style::plain, "or the ESCape key."},
};

// Incomplete by itself: it stops after "Menu:", and DrawFiringEnding adds one of the four endings
// below.
const std::vector<HelpLine> FiringLines = {
    {235, 403, Style::heading, "Fire Torpedo:"},
    {250, 415, Style::plain, "Left mouse button."},
    {235, 427, Style::heading, "Menu:"},
};

// Two hints need two rows, so the first starts at x 285 on the same row as "Menu:" and the button
// line moves down to 452.
const std::vector<HelpLine> FiringBothMoves = {
    {285, 427, Style::hint, "(Move Spy Ship,"},
    {250, 439, Style::hint, "Submerge Submarine)"},
    {250, 452, Style::plain, "Right mouse button"},
};

const std::vector<HelpLine> FiringSubmergeOnly = {
    {242, 439, Style::hint, "(Submerge Submarine)"},
    {250, 452, Style::plain, "Right mouse button"},
};

const std::vector<HelpLine> FiringMoveSpyOnly = {
    {242, 439, Style::hint, "(Move Spy Ship)"},
    {250, 452, Style::plain, "Right mouse button"},
};

// Without hints there is room to name the ESCape key as well, in the same two rows as the
// mine-laying help.
const std::vector<HelpLine> FiringNoMoves = {
    {250, 439, Style::plain, "Right mouse button,"},
    {250, 450, Style::plain, "or the ESCape key."},
};

const std::vector<HelpLine> GameOverLines = {
    {235, 405, Style::heading, "Menu:"},
    {250, 417, Style::plain, "Any mouse button,"},
    {250, 429, Style::plain, "or the ESCape key."},
};

void DrawLines(const std::vector<HelpLine>& lines) {
    for (const HelpLine& line : lines) DrawHelpLine(line);
}

// The firing help ends with the special moves still open to the player.
void DrawFiringEnding() {
    // A move is offered while its option is on and its ship is undamaged; a single hit takes it
    // off the panel.
    const bool submerge = gs.gameOptions.submergeSubmarine == SwitchOn && gs.playerShipDamage[Submarine] == 0;
    const bool moveSpy = gs.gameOptions.moveSpyShip == SwitchOn && gs.playerShipDamage[SpyShip] == 0;
    if (submerge && moveSpy) {
        DrawLines(FiringBothMoves);
        // These flags record which hints are on screen. The branches only set them, because
        // DrawHelpPanel clears both beforehand.
        gs.helpShowsSubmerge = 1;
        gs.helpShowsMoveSpy = 1;
    } else if (submerge) {
        DrawLines(FiringSubmergeOnly);
        gs.helpShowsSubmerge = 1;
    } else if (moveSpy) {
        DrawLines(FiringMoveSpyOnly);
        gs.helpShowsMoveSpy = 1;
    } else {
        DrawLines(FiringNoMoves);
    }
}

// A word of the sound panel: black, the shadow colour, then the top colour.
void DrawPanelWord(const std::string& text, int x, int y, int step, int shadowColour, int topColour) {
    // Unlike DrawHelpLine this selects no font, so the caller must have done so.
    DrawTextAt(gs.currentFont, text, x + 2, y + 2, step, 1);
    DrawTextAt(gs.currentFont, text, x + 1, y + 1, step, shadowColour);
    DrawTextAt(gs.currentFont, text, x, y, step, topColour);
}

// Relies on its callers to select the font and hide the pointer.
void DrawSoundLabel() { DrawPanelWord(gs.soundLabel, 341, 466, 10, 4, 15); }

}  // namespace

void DrawHelpPanel() {
    MouseHide();
    // The whole panel is blanked first, because the texts for the modes differ in length and
    // position.
    FillBox(231, 402, 408, 466, 0);
    switch (gs.helpPanelMode) {
        case HelpPlacingShips: DrawLines(PlacingShipsLines); break;
        case HelpLayingMines: DrawLines(LayingMinesLines); break;
        case HelpFiring:
            // Cleared here so that a hint shown earlier does not stay recorded once its ship is
            // damaged or its option is off.
            gs.helpShowsSubmerge = 0;
            gs.helpShowsMoveSpy = 0;
            DrawLines(FiringLines);
            DrawFiringEnding();
            break;
        case HelpGameOver: DrawLines(GameOverLines); break;
        default: break;  // any other mode leaves the panel empty
    }
    MouseShow();
}

void DrawCreditBadge() {
    MouseHide();
    // Three one-pixel frames, each a pixel further in, leave 527 to 636 across for the fill.
    DrawBox(524, 455, 639, 479, 7);
    DrawBox(525, 456, 638, 478, 15);
    DrawBox(526, 457, 637, 477, 7);
    FillBox(527, 458, 636, 476, 9);
    SelectFont("TALLCAPS");
    // Colours of five copies of the credit, each a pixel further right and down. The last, in 14,
    // ends on top at 532, 462.
    constexpr int layerColour[5] = {1, 1, 1, 9, 14};
    for (int layer = 0; layer < 5; ++layer)
        DrawTextAt(gs.currentFont, gs.makerCredit, 528 + layer, 458 + layer, 8, layerColour[layer]);
    MouseShow();
}

void DrawStatusArea() {
    MouseHide();
    // Exclusive-or drawing combines with what is there, and a second pass over the same strip
    // would cancel the first, so this belongs on a freshly drawn screen.
    PutImage(299, 40, ImageAt(Pic::Strip), PutXor);
    // This box reaches into the area of the credit badge, so the badge has to be drawn after it.
    FillBox(409, 402, 639, 475, 9);
    FillBox(0, 402, 230, 475, 9);
    // The pointer is shown again before the calls below, as each of them hides and shows it for
    // itself.
    MouseShow();
    DrawCreditBadge();
    DrawHelpPanel();
    DrawSoundPanel();
}

void DrawSoundPanel() {
    MouseHide();
    SelectFont("DELUX");
    DrawPanelWord("Sound", 262, 466, 10, 9, 14);
    DrawPanelWord("is", 316, 466, 9, 9, 14);
    DrawSoundLabel();
    MouseShow();
}

void ToggleSound() {
    gs.soundOn = gs.soundOn == 1 ? 0 : 1;
    SelectFont("DELUX");
    // "On " is padded to the length of "Off". DrawSoundLabel shows whatever is stored here, so it
    // must be set before the redraw.
    gs.soundLabel = gs.soundOn == 1 ? "On " : "Off";
    MouseHide();
    // The O is common to both words; only the letters after it are blanked.
    FillBox(351, 468, 370, 478, 0);
    DrawSoundLabel();
    MouseShow();
    // The click or key that switched the sound is used up here, so that the caller's loop does not
    // act on it again.
    gs.mouseButtons = 0;
    gs.lastKey.clear();
}
