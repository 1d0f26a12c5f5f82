// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/fatal_message.h"

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/machine.h"

namespace {

// Fatal message layout: shadow and box of full blocks, centred lines.
struct MessageLayout {
    // LayoutFor fills these fields by position, so their order here must match its lists. Rows are
    // inclusive, and the width comes before the column.
    int shadowFirstRow, shadowLastRow, shadowWidth, shadowColumn;
    int boxFirstRow, boxLastRow, boxWidth, boxColumn;
    int cursorRow;
    std::vector<std::string> lines;
};

MessageLayout LayoutFor(FatalMessage which, const std::string& fileName, const std::string& reason) {
    switch (which) {
        case FatalMessage::MissingFile:
            // The shadow covers columns 18 to 61 and the box 20 to 59, so the shadow shows two
            // columns at each side and one row above and below.
            return {2, 6, 44, 18, 3, 5, 40, 20, 10, {"Required file " + fileName + " Not found."}};
        case FatalMessage::DamagedFile:
            return {2, 6, 44, 18, 3, 5, 40, 20, 10, {"Required file " + fileName + " is damaged."}};
        case FatalMessage::UnreadableFile:
            // The reason is cut to 38 characters, so with its full stop it takes at most 39 of the
            // box's 40 columns.
            return {2, 7, 44, 18, 3, 6, 40, 20, 11,
                    {"Required file " + fileName + " cannot be read:", reason.substr(0, 38) + "."}};
        case FatalMessage::NoMouse:
            return {2, 7, 44, 18, 3, 6, 40, 20, 11,
                    {"No mouse driver detected.", "Sorry, DRUMVALLOR requires a mouse."}};
        case FatalMessage::NoVga:
            break;
    }
    // Serves NoVga and also any value outside the enumeration, so a layout is always returned.
    return {2, 8, 64, 8, 3, 7, 60, 10, 11,
            {"VGA video adaptor and monitor not detected.", "Sorry, DRUMVALLOR requires a VGA video adapter",
             "and moniter supporting 640 x 480 x 16."}};
}

void FillBlocks(int firstRow, int lastRow, int column, int width, int colour) {
    // The blocks fill their whole character cell, so the area takes the foreground colour, not the
    // background.
    SetTextColours(colour, 0, 0);
    const std::string blocks(static_cast<std::size_t>(width), static_cast<char>(219));
    for (int row = firstRow; row <= lastRow; ++row) {
        SetTextCursor(row, column);
        PrintText(blocks);
    }
}

}  // namespace

int CentredColumn(int boxColumn, int boxWidth, int length) {
    // In the default rounding mode halves go to the even number: in a box of 40 at column 20,
    // lengths 35 and 37 leave 2.5 and 1.5, and both start at column 22.
    return boxColumn + static_cast<int>(std::nearbyint((boxWidth - length) / 2.0));
}

void DrawFatalMessage(FatalMessage which, const std::string& fileName, const std::string& reason) {
    const MessageLayout m = LayoutFor(which, fileName, reason);
    SetTextMode();
    SetTextColours(3, 0, 0);
    ClearScreen();
    // The shadow goes first because the box is painted over its middle.
    FillBlocks(m.shadowFirstRow, m.shadowLastRow, m.shadowColumn, m.shadowWidth, 8);
    FillBlocks(m.boxFirstRow, m.boxLastRow, m.boxColumn, m.boxWidth, 4);
    const bool namesFile = which == FatalMessage::MissingFile || which == FatalMessage::DamagedFile ||
                           which == FatalMessage::UnreadableFile;
    for (std::size_t i = 0; i < m.lines.size(); ++i) {
        // Every layout has its box start at row 3, so the text begins one row inside it.
        const int row = 4 + static_cast<int>(i);
        const int column = CentredColumn(m.boxColumn, m.boxWidth, static_cast<int>(m.lines[i].size()));
        // Set again for each line, since printing the file name changes the colours.
        SetTextColours(7, 4, 0);
        SetTextCursor(row, column);
        PrintText(m.lines[i]);
        if (namesFile && i == 0) {
            SetTextColours(15, 4, 0);
            // "Required file " is 14 characters long, so the name lands exactly on itself.
            // Changing that wording in LayoutFor means changing this number too.
            SetTextCursor(row, column + 14);
            PrintText(fileName);
        }
    }
    SetTextColours(3, 0, 0);
    SetTextCursor(m.cursorRow, 1);
}

[[noreturn]] void ShowFatalMessage(FatalMessage which, const std::string& fileName, const std::string& reason) {
    // The lines go to the error stream before the screen is touched, so they are on record even if
    // drawing fails.
    for (const std::string& line : LayoutFor(which, fileName, reason).lines) std::cerr << line << '\n';
    DrawFatalMessage(which, fileName, reason);
    TheBackend().HoldTextScreen();
    EndProgram(1);
}

std::size_t LoadRequiredFile(const std::string& name, std::span<std::uint8_t> destination) {
    LoadDetails details;
    switch (LoadBinary(name, destination, details)) {
        case LoadResult::Ok: return details.length;
        // ShowFatalMessage never returns, so these cases cannot fall through into the next.
        case LoadResult::Missing: ShowFatalMessage(FatalMessage::MissingFile, name);
        case LoadResult::Damaged: ShowFatalMessage(FatalMessage::DamagedFile, name);
        case LoadResult::Unreadable: ShowFatalMessage(FatalMessage::UnreadableFile, name, details.reason);
    }
    // Reached only for a result outside the listed ones, which is treated as a damaged file.
    ShowFatalMessage(FatalMessage::DamagedFile, name);
}
