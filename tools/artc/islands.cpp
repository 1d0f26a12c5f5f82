// SPDX-License-Identifier: GPL-2.0-or-later
// Island shape sets: the text form, the checks of the game's rules and the
// packed records with their pictures.
#include <algorithm>

#include "artc.h"
#include "text_lines.h"

namespace artc {

namespace {

// One board cell and the grid line after it, in pixels: 17 of interior and 2 of line.
constexpr int Pitch = 19;
constexpr int Interior = 17;
// Palette indices that the sea parts of a picture must hold, compared pixel by pixel in
// CheckSeaPixels.
constexpr std::uint8_t Water = 9;
constexpr std::uint8_t GridLine = 14;

// One shape as read from the text, before it is packed. A number of -1 marks a slot no shape has
// filled, and a count of -1 a shape without its "count" line. The line number is kept because the
// later checks run when the reader has already moved past the shape.
struct Shape {
    int number = -1;
    int line = 0;
    int width = 0, height = 0;
    int count = -1;
    std::vector<std::vector<int>> rowColumns;  // marked columns (1-based) of each box row
    Pixels picture;
};

// The last cell has no grid line after it, so 2 pixels are taken off: 1 cell gives 17 pixels, 3
// cells give 19 * 3 - 2 = 55.
int PictureSide(int cells) { return Pitch * cells - 2; }

// Returns the marked columns in ascending order, since the row is scanned from the left.
// MakeRecord relies on that when it takes front and back as the outermost cells. A row of sea
// gives an empty list.
std::vector<int> ReadCellRow(TextLines& t, const Shape& s, int r, const std::string& subject) {
    if (t.atEnd()) Fail(t.file, subject, "the file ends in the cell rows");
    const std::string& row = t.take();
    std::vector<int> columns;
    for (std::size_t x = 0; x < row.size(); ++x) {
        if (row[x] == '#') {
            columns.push_back(static_cast<int>(x) + 1);
        } else if (row[x] != '.') {
            Fail(t.where(), subject, "cell rows hold only # (island) and . (sea)");
        }
    }
    // Tested before the row's length, so that land outside the box gets the more exact message. In
    // a box 3 wide, "#..#" is reported for column 4, while "#..." only fails the length test
    // below.
    if (!columns.empty() && columns.back() > s.width) {
        Fail(t.where(), subject, "row " + std::to_string(r) + " marks column " + std::to_string(columns.back()) +
                                     ", outside the box of " + std::to_string(s.width) + " columns");
    }
    if (static_cast<int>(row.size()) != s.width) {
        Fail(t.where(), subject, "cell row " + std::to_string(r) + " is " + std::to_string(row.size()) +
                                     " cells, the box is " + std::to_string(s.width) + " wide");
    }
    return columns;
}

// Appends the pixels row by row from the top, so the index list ends with exactly width * height
// entries.
Pixels ReadPictureRows(TextLines& t, int width, int height, const std::string& subject) {
    Pixels p;
    p.width = width;
    p.height = height;
    for (int y = 0; y < height; ++y) {
        if (t.atEnd()) Fail(t.file, subject, "the file ends before picture row " + std::to_string(y + 1));
        const std::string& row = t.take();
        // An early "end" would fail the width test anyway, but the real mistake is too few rows.
        // It cannot be a true row, as the narrowest picture is 17 pixels wide.
        if (row == "end") {
            Fail(t.where(), subject, "the picture has " + std::to_string(y) + " rows, the box needs " + std::to_string(height) +
                                         " (19 x height - 2)");
        }
        if (static_cast<int>(row.size()) != width) {
            Fail(t.where(), subject, "picture row " + std::to_string(y + 1) + " is " + std::to_string(row.size()) +
                                         " pixels, the box needs " + std::to_string(width) + " (19 x width - 2)");
        }
        for (char c : row) {
            int v = PixelDigit(c);
            if (v < 0) Fail(t.where(), subject, std::string("'") + c + "' is not a palette index 0 to F");
            p.index.push_back(static_cast<std::uint8_t>(v));
        }
    }
    return p;
}

Shape ReadShape(TextLines& t, const std::vector<std::string>& header) {
    Shape s;
    // Taken before any further line is read, while the reader still stands on the "shape" line.
    s.line = t.lineNumber();
    if (header.size() != 2 || !ParseNumber(header[1], s.number) || s.number < 0 || s.number >= ShapeCount) {
        Fail(t.where(), "shape", "the shape line must be \"shape N\" with N from 0 to 14");
    }
    const std::string subject = "shape " + std::to_string(s.number);
    std::string line;
    // "box" and "count" may come in either order, and a repeated one replaces the earlier value.
    // The loop ends at "cells" or at the end of the file; the test after it tells the two apart.
    while (t.takeStatement(line) && line != "cells") {
        std::vector<std::string> w = Words(line);
        if (w[0] == "box" && w.size() == 3 && ParseNumber(w[1], s.width) && ParseNumber(w[2], s.height)) continue;
        if (w[0] == "count" && w.size() == 2 && ParseNumber(w[1], s.count)) continue;
        Fail(t.where(), subject, "expected \"box W H\", \"count N\" or \"cells\", found \"" + line + "\"");
    }
    if (line != "cells") Fail(t.where(), subject, "no cell rows");
    // Width and height start at 0, so a shape without a "box" line is refused here as well. Both
    // limits must hold before the cell rows and the picture are read, because these are measured
    // against the box.
    if (s.width < 1 || s.width > MaxBoxWidth) Fail(t.where(), subject, "the box must be 1 to 15 cells wide");
    if (s.height < 1 || s.height > MaskRows) Fail(t.where(), subject, "the box must be 1 to 7 rows high (seven row masks)");
    if (s.count < 0) Fail(t.where(), subject, "no \"count N\" line");
    for (int r = 1; r <= s.height; ++r) s.rowColumns.push_back(ReadCellRow(t, s, r, subject));
    if (!t.takeStatement(line)) Fail(t.where(), subject, "no picture");
    // A line made only of cell characters in this place is a surplus cell row, so it gets its own
    // message instead of the one about "picture".
    if (line.find_first_not_of("#.") == std::string::npos) {
        Fail(t.where(), subject, "more cell rows than the box's " + std::to_string(s.height) + ": cells outside the box");
    }
    if (line != "picture") Fail(t.where(), subject, "expected \"picture\" after the cell rows");
    s.picture = ReadPictureRows(t, PictureSide(s.width), PictureSide(s.height), subject);
    // ReadPictureRows stops after the height it was given, so a surplus picture row turns up here
    // in place of "end".
    if (!t.takeStatement(line) || line != "end") {
        Fail(t.where(), subject, "the picture must be " + std::to_string(PictureSide(s.height)) + " rows (19 x height - 2), then \"end\"");
    }
    return s;
}

bool Marked(const Shape& s, int col, int row) {  // 0-based; outside the box is sea
    if (col < 0 || row < 0 || col >= s.width || row >= s.height) return false;
    const std::vector<int>& c = s.rowColumns[static_cast<std::size_t>(row)];
    // The list holds 1-based columns while the arguments are 0-based, hence the + 1.
    return std::find(c.begin(), c.end(), col + 1) != c.end();
}

// Sea cells of the box must show the board as it is: water inside, grid line
// between sea cells, so an island never hides a playable cell.
void CheckSeaPixels(const Shape& s, const std::string& where, const std::string& subject) {
    for (int y = 0; y < s.picture.height; ++y) {
        for (int x = 0; x < s.picture.width; ++x) {
            // Pixels 0 to 16 of each pitch are interior, 17 and 18 the line after it. So x = 17 is
            // on the line after cell 0, and x = 19 is the first interior pixel of cell 1.
            int cx = x / Pitch, cy = y / Pitch;
            bool onLineX = x % Pitch >= Interior, onLineY = y % Pitch >= Interior;
            bool land = false;
            // A line pixel belongs to the cells on both sides, and one where two lines cross to
            // all four around it. If any of them is land, the drawing may use the pixel freely;
            // only pixels with sea on every side are held to the board's colours.
            for (int dx = 0; dx <= (onLineX ? 1 : 0); ++dx) {
                for (int dy = 0; dy <= (onLineY ? 1 : 0); ++dy) land = land || Marked(s, cx + dx, cy + dy);
            }
            if (land) continue;
            std::uint8_t want = (onLineX || onLineY) ? GridLine : Water;
            if (s.picture.at(x, y) != want) {
                Fail(where, subject, "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") lies on sea " +
                                         (want == Water ? "cell interior" : "grid line") + " and must be " +
                                         std::to_string(want) + ", so the island hides no playable cell");
            }
        }
    }
}

// Turns the marked cells into row masks and checks them against the shape's own claims. The
// picture's place is not known yet; BuildShapeSet fills it in once the picture's position in the
// data is settled.
ShapeRecord MakeRecord(const Shape& s, const std::string& where, const std::string& subject) {
    ShapeRecord r;
    r.width = s.width;
    r.height = s.height;
    int marked = 0;
    for (int row = 0; row < s.height; ++row) {
        const std::vector<int>& columns = s.rowColumns[static_cast<std::size_t>(row)];
        int mask = RowMaskFor(columns);
        if (mask < 0) {
            Fail(where, subject, "row " + std::to_string(row + 1) +
                                     " cannot be a row mask: its hexadecimal digits, written without leading zeros, "
                                     "start at column 1, so a row needs a cell in columns 1 to 4");
        }
        r.masks[static_cast<std::size_t>(row)] = mask;
        marked += static_cast<int>(columns.size());
    }
    if (marked == 0) Fail(where, subject, "marks no cell");
    // The stated count is a cross-check on the drawing: the record takes the number counted from
    // the cells, and a cell added or lost by mistake shows up as a difference.
    if (s.count != marked) {
        Fail(where, subject, "count " + std::to_string(s.count) + " but " + std::to_string(marked) + " cells are marked");
    }
    // Land must touch all four sides of the box. A box 3 wide whose rows are all "##." fails,
    // because no row ends in column 3. The height is at least 1 here, so front and back exist.
    bool firstRow = !s.rowColumns.front().empty(), lastRow = !s.rowColumns.back().empty();
    bool firstCol = false, lastCol = false;
    for (const auto& c : s.rowColumns) {
        firstCol = firstCol || (!c.empty() && c.front() == 1);
        lastCol = lastCol || (!c.empty() && c.back() == s.width);
    }
    if (!(firstRow && lastRow && firstCol && lastCol)) Fail(where, subject, "the box is not the bounding box of its cells");
    r.cells = marked;
    return r;
}

}  // namespace

// Works in two passes: first the whole text is read into slots by shape number, then the slots are
// checked and packed in number order. The shapes may therefore stand in any order in the file, and
// the data comes out the same.
Bytes BuildShapeSet(const fs::path& path) {
    TextLines t = ReadTextLines(path);
    std::array<Shape, ShapeCount> shapes{};
    std::string line;
    while (t.takeStatement(line)) {
        std::vector<std::string> w = Words(line);
        if (w[0] != "shape") Fail(t.where(), "file", "expected \"shape N\", found \"" + line + "\"");
        Shape s = ReadShape(t, w);
        // ReadShape has already held the number within the array, so it can be used as an index
        // here.
        if (shapes[static_cast<std::size_t>(s.number)].number >= 0) Fail(t.where(), "shape " + std::to_string(s.number), "given twice");
        shapes[static_cast<std::size_t>(s.number)] = std::move(s);
    }

    // The records take a fixed block at the front, zeroed now and filled in as each picture is
    // appended behind it.
    Bytes data(ShapeRecordsBytes, 0);
    std::array<int, ShapeCount> cells{};
    for (int k = 0; k < ShapeCount; ++k) {
        const Shape& s = shapes[static_cast<std::size_t>(k)];
        const std::string subject = "shape " + std::to_string(k);
        if (s.number < 0) Fail(t.file, subject, "missing: a set has shapes 0 to 14");
        const std::string where = t.file + ":" + std::to_string(s.line);
        ShapeRecord r = MakeRecord(s, where, subject);
        CheckSeaPixels(s, where, subject);
        // A record stores its picture's place in units of 2 bytes, so each picture must start at
        // an even offset. At a size of 1001 one zero is added, and the picture starts at 1002,
        // stored as 501.
        if (data.size() % 2) data.push_back(0);
        r.picture = static_cast<int>(data.size() / 2);
        Bytes packed = PackImage(s.picture);
        data.insert(data.end(), packed.begin(), packed.end());
        // Written only now, since the record needs the picture's offset.
        WriteShapeRecord(data, k, r);
        cells[static_cast<std::size_t>(k)] = r.cells;
    }
    if (static_cast<int>(data.size()) > ImageBankBytes) {
        Fail(t.file, "set", std::to_string(data.size()) + " bytes do not fit the image bank's " + std::to_string(ImageBankBytes));
    }
    // Indexed by cell count, so slot 0 stays unused. Only shapes from FirstSmallShape on are
    // looked at; a small island among the earlier ones does not meet the need.
    bool small[5] = {};
    for (int k = FirstSmallShape; k < ShapeCount; ++k) {
        int c = cells[static_cast<std::size_t>(k)];
        if (c >= 1 && c <= 4) small[c] = true;
    }
    if (!small[1] || !small[2] || !small[3]) {
        Fail(t.file, "shapes 5 to 14", "need islands of 1, 2 and 3 cells so that every total can be brought to 85 to 88");
    }
    // Reads the finished bytes back, so a disagreement between the packing above and the rules for
    // reading stops the build before the data is returned.
    std::string broken = CheckShapeSetData(data);
    if (!broken.empty()) Fail(t.file, "built data", broken);
    return data;
}

// The game's own check, which it also makes when it loads a set.
std::string CheckShapeSetData(const Bytes& data) {
    // The size is tested first, so CheckShapeSet only sees data that fits the bank.
    if (static_cast<int>(data.size()) > ImageBankBytes) return "larger than the image bank";
    return CheckShapeSet(data);
}

}  // namespace artc
