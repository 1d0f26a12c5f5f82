// SPDX-License-Identifier: GPL-2.0-or-later
#include "combat/score_panel.h"

#include <array>
#include <string>

#include "core/game_state.h"
#include "core/mouse.h"
#include "platform/machine.h"
#include "text/text.h"

namespace {

constexpr std::int32_t DimCyan = PackedColour(6, 42, 42);
constexpr std::int32_t BrightCyan = PackedColour(21, 63, 63);

constexpr int FigureRowY = 27;
constexpr int PlayerBaseX = 347;
constexpr int ComputerBaseX = 15;
constexpr int PlayerFigureColour = 13;
constexpr int ComputerFigureColour = 3;

// Where each of the six figures goes, relative to the panel's base x: the
// box blanked before drawing, and the width the text is centred in (0: the
// text starts at the box's left edge).
struct FigureField {
    int left;
    int right;
    int centreWidth;
};
constexpr std::array<FigureField, 7> Fields = {{
    {0, 0, 0},
    {12, 18, 0},
    {60, 78, 18},
    {114, 126, 12},
    {147, 165, 18},
    {183, 206, 24},
    {244, 250, 0},
}};

const std::string Caption = "Sinks Shots Fired Hits Misses Ratio Shots Left";

// The six figures of a side in panel order, element 0 unused.
std::array<int, 7> SideFigures(int side) {
    const bool player = side == PlayerSide;
    const int sinks = player ? gs.playerSinks : gs.computerSinks;
    const int hits = player ? gs.playerHits : gs.computerHits;
    const int misses = player ? gs.playerMisses : gs.computerMisses;
    const int perTurn = player ? gs.playerShotsPerTurn : gs.computerShotsPerTurn;
    const int fired = hits + misses;
    return {0, sinks, fired, hits, misses, HitRatio(hits, fired), perTurn - gs.shotsTaken};
}

std::string FigureText(int figure, int value) {
    std::string text = std::to_string(value < 0 ? -value : value);
    if (figure == 5) text += "%";
    return text;
}

// Truncated toward zero, so a text wider than its field starts left of it.
int CentringOffset(int width, const std::string& text) {
    return (width - 6 * static_cast<int>(text.size())) / 2;
}

void DrawFigure(int baseX, int figure, int value, int colour) {
    const FigureField& field = Fields[figure];
    FillBox(baseX + field.left, 29, baseX + field.right, 37, 0);
    const std::string text = FigureText(figure, value);
    int x = baseX + field.left;
    if (field.centreWidth > 0) x += CentringOffset(field.centreWidth, text);
    DrawTextAt(gs.currentFont, text, x, FigureRowY, 6, colour);
}

void DrawCaptionRule(int x1, int x2, const std::array<int, 7>& posts) {
    DrawLine(x1, 20, x2, 20, 4);
    for (int x : posts) DrawLine(x, 21, x, 38, 5);
}

// Palette entries 3 and 13 carry the two sides' captions and figures: the
// side not on turn dims without being redrawn.
void HighlightTurn() {
    const bool playerTurn = gs.turn == PlayerSide;
    SetPaletteEntry(3, playerTurn ? DimCyan : BrightCyan);
    SetPaletteEntry(13, playerTurn ? BrightCyan : DimCyan);
    SelectFont("THIN8X8");
    DrawBox(10, 39, 296, 401, playerTurn ? 14 : 15);
    DrawBox(342, 39, 628, 401, playerTurn ? 15 : 14);
}

// The pointer is kept off the frames and the figure row rather than hidden;
// the show at the end of the panel lifts the exclusion and shows the pointer.
void ExcludePointer(int baseX) {
    MouseHideInRegion(10, 39, 628, 39);
    MouseHideInRegion(10, 401, 628, 401);
    MouseHideInRegion(10, 39, 10, 401);
    MouseHideInRegion(628, 39, 628, 401);
    MouseHideInRegion(baseX + 12, 29, baseX + 250, 37);
}

}  // namespace

int HitRatio(int hits, int shotsFired) {
    if (shotsFired == 0) return 0;
    const int scaled = hits * 100;
    int ratio = scaled / shotsFired;
    const int twiceRest = 2 * (scaled % shotsFired);
    if (twiceRest > shotsFired || (twiceRest == shotsFired && ratio % 2 == 1)) ++ratio;
    return ratio;
}

void DrawScoreHeadings() {
    MouseHide();
    SelectFont("TALLCAPS");
    const std::string name = "Admiral " + gs.playerName;
    const int x0 = 331 + (280 - 8 * static_cast<int>(name.size())) / 2;
    constexpr int layerColour[6] = {0, 1, 1, 1, 9, 14};
    for (int g = 1; g <= 5; ++g) {
        DrawTextAt(gs.currentFont, name, x0 - g + 5, 7 - g, 9, layerColour[g]);
        DrawTextAt(gs.currentFont, "The Personal Computer", 64 - g, 7 - g, 9, layerColour[g]);
    }

    DrawCaptionRule(14, 291, {14, 48, 120, 150, 192, 228, 291});
    SelectFont("THIN8X8");
    DrawTextAt(gs.currentFont, Caption, 15, 18, 6, ComputerFigureColour);
    DrawCaptionRule(346, 623, {346, 380, 452, 482, 524, 560, 623});
    DrawTextAt(gs.currentFont, Caption, 347, 18, 6, PlayerFigureColour);
    MouseShow();
}

void DrawScorePanel() {
    const int side = gs.turn == PlayerSide ? PlayerSide : ComputerSide;
    const std::array<int, 7> figures = SideFigures(side);
    std::array<bool, 7> changed{};
    for (int f = 1; f <= 6; ++f) {
        changed[f] = gs.panelCache[side][f] != figures[f];
        gs.panelCache[side][f] = static_cast<i16>(figures[f]);
    }

    HighlightTurn();
    const int baseX = side == PlayerSide ? PlayerBaseX : ComputerBaseX;
    const int colour = side == PlayerSide ? PlayerFigureColour : ComputerFigureColour;
    ExcludePointer(baseX);
    for (int f = 1; f <= 6; ++f)
        if (changed[f]) DrawFigure(baseX, f, figures[f], colour);
    MouseShow();
}
