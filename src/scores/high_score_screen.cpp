// SPDX-License-Identifier: GPL-2.0-or-later
#include "scores/high_score_screen.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/game_state.h"
#include "core/image_bank.h"
#include "core/mouse.h"
#include "platform/machine.h"
#include "text/text.h"

namespace {

// A number as the table prints it: a leading space unless negative, then
// padded on the left to the column width.
std::string NumberColumn(int value, std::size_t width) {
    // The leading blank stands where a minus sign would, so in three columns 5 gives "  5" and -5
    // gives " -5". A number wider than its column is not cut; it would push the rest of the row to
    // the right.
    std::string text = value < 0 ? std::to_string(value) : std::string(1, ' ').append(std::to_string(value));
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

// Paints from back to front: each pair sits one pixel left and up from the pair before, so the
// colour 9 pair, drawn last, ends on top. A font must be selected first, since the text uses
// gs.currentFont.
void DrawTitle() {
    struct Layer {
        int x, y, colour;
    };
    // Every layer twice, one line apart: the interlaced text skips every other line.
    const Layer layers[] = {{199, 21, 1}, {199, 22, 1}, {198, 20, 8},  {198, 21, 8},
                            {197, 19, 7}, {197, 20, 7}, {196, 18, 15}, {196, 19, 15},
                            {195, 17, 9}, {195, 18, 9}, {194, 16, 9},  {194, 17, 9}};
    for (const Layer& layer : layers) {
        int x = layer.x;
        int y = layer.y;
        DrawTextWideInterlaced(gs.currentFont, "HIGH SCORES", x, y, 24, 0, layer.colour);
    }
}

void DrawRom14At(const std::string& text, int x, int y, int colour) { DrawRom14Text(text, x, y, 8, 0, colour); }

void DrawThreeLayers(const std::string& text, int x, int y) {
    DrawRom14At(text, x + 2, y + 2, 1);
    DrawRom14At(text, x + 1, y + 1, 9);
    DrawRom14At(text, x, y, 14);
}

void DrawHeadings() {
    // The x of 221 is 5 + 27 * 8: "Fired" starts 27 characters into the line below, at 8 pixels
    // each, so this "Shots" stands right above it. A changed column width in HighScoreRow means
    // moving these headings too.
    DrawThreeLayers("Shots                   Hit  Shots", 221, 60);
    DrawThreeLayers("Rank  Admiral              Fired  Hits  Misses   Ratio   Left   Date     Time", 5, 74);
    DrawLine(4, 90, 636, 90, 9);
    DrawLine(3, 89, 635, 89, 14);
}

// Rows from the top of the table; returns the y of the last row drawn.
int DrawRows(RecordFile& file, int count) {
    // Row 1 lands at 80 + 17 = 97 and row 20 at 420. If even the first record cannot be read, 80
    // is returned and the foot follows the headings directly.
    int y = 80;
    std::array<std::uint8_t, ScoreRecordBytes> bytes{};
    for (int i = 1; i <= count; ++i) {
        if (!file.Read(i, bytes)) {
            std::fprintf(stderr, "%s: record %d could not be read: %s\n", ScoreFilePath().c_str(), i, file.Error().c_str());
            break;
        }
        const std::string row = HighScoreRow(i, ScoreRecord::Decode(bytes));
        y += 17;
        if (i == gs.newHighScoreRank)
            DrawThreeLayers(row, 5, y);
        else
            DrawRom14At(row, 5, y, 11);
        DrawLine(0, y + 14, 639, y + 14, 2);
    }
    return y;
}

// The 250 stands in for the y of a last row: DrawFoot then puts its prompt box at 270, clear of
// this box, which ends at 174.
int DrawNoScoresBox() {
    FillBox(188, 140, 451, 174, 14);
    FillBox(190, 142, 449, 172, 9);
    FillBox(192, 144, 447, 170, 0);
    DrawTextAt(gs.currentFont, "Sorry, No High Scores Yet!", 204, 152, 9, 1);
    DrawTextAt(gs.currentFont, "Sorry, No High Scores Yet!", 202, 150, 9, 15);
    return 250;
}

void DrawFoot(int y) {
    // The line under the last row lies at y + 14, so the foot starts below it. PutXor mixes the
    // picture with what is already there, so this spot must still be blank.
    PutImage(465, y + 18, ImageAt(Pic::Title), PutXor);
    struct Layer {
        int dx, dy, colour;
    };
    const Layer layers[] = {{356, 23, 1}, {355, 22, 1}, {354, 21, 7}, {353, 20, 7}, {352, 19, 15}};
    for (const Layer& layer : layers) {
        int x = layer.dx;
        int textY = y + layer.dy;
        DrawTextTall(gs.currentFont, gs.titleText, x, textY, 11, 0, layer.colour);
    }
    FillBox(3, y + 20, 346, y + 46, 14);
    FillBox(5, y + 22, 344, y + 44, 9);
    FillBox(7, y + 24, 342, y + 42, 0);
    // The title text above is drawn in the font the caller selected; switching any earlier would
    // change its look.
    SelectFont("TALLCAPS");
    const std::string prompt = "Press Any Key or Mouse Button to Continue";
    DrawTextAt(gs.currentFont, prompt, 13, y + 28, 8, 1);
    DrawTextAt(gs.currentFont, prompt, 11, y + 27, 8, 9);
    DrawTextAt(gs.currentFont, prompt, 11, y + 26, 8, 14);
}

// The button that opened the screen must come up before a press counts.
void WaitForKeyOrButton() {
    WaitMouseRelease();
    for (;;) {
        // An empty text means no key yet. The key that ends the wait stays in gs.lastKey; after a
        // mouse press alone it is empty.
        gs.lastKey = ReadKey();
        ReadMouse();
        if (!gs.lastKey.empty() || gs.mouseButtons != 0) return;
    }
}

}  // namespace

// The widths add up to 3 + 3 + 20 + 6 + 6 + 8 + 7 + 1 + 7 + 9 + 9 = 79, provided the three texts
// have their full 20, 8 and 8 characters, as Decode delivers them.
std::string HighScoreRow(int rank, const ScoreRecord& record) {
    std::string row = NumberColumn(rank, 3);
    row += ".  ";
    row += record.admiral;
    row += NumberColumn(record.shotsFired, 6);
    row += NumberColumn(record.hits, 6);
    row += NumberColumn(record.misses, 8);
    row += NumberColumn(record.hitRatio, 7);
    row += "%";
    row += NumberColumn(record.shotsLeft, 7);
    row += " " + record.date;
    row += " " + record.time;
    return row;
}

void ShowHighScores() {
    RecordFile file;
    // Stays 0 when the file cannot be opened, so that case shows the same box as an empty table.
    int count = 0;
    // Only the table's twenty rows fit on the screen.
    if (file.Open(ScoreFilePath(), ScoreRecordBytes))
        count = static_cast<int>(std::min<std::int64_t>(file.RecordCount(), ScoreTableSlots));
    else
        std::fprintf(stderr, "%s: the high scores cannot be read: %s\n", ScoreFilePath().c_str(), file.Error().c_str());

    ClearScreen();
    SelectFont("THICK");
    DrawTitle();
    int y = 0;
    if (count > 0) {
        DrawHeadings();
        y = DrawRows(file, count);
    } else {
        y = DrawNoScoresBox();
    }
    // Closed before the wait, so the file is not held open while the player looks at the table.
    file.Close();

    DrawFoot(y);
    WaitForKeyOrButton();
}
