// SPDX-License-Identifier: GPL-2.0-or-later
#include "setup/shape_set_check.h"

#include <utility>

namespace {

// Decides whether a loaded set of island shapes can be used, and answers with the first fault as
// text or an empty string. CheckShapeSet tests the length first, because the record readers do no
// bounds checks of their own. It then takes the records in order, gathering the byte ranges of
// their pictures to find overlaps, and last passes the cell counts to BudgetAlwaysReachable.
constexpr int CellPitch = 19;

// Low byte first, in two's complement: FF FF gives -1. Both bytes must lie within the data.
int SignedWord(std::span<const std::uint8_t> data, std::size_t at) {
    const int value = data[at] | data[at + 1] << 8;
    return value >= 0x8000 ? value - 0x10000 : value;
}

int UnsignedWord(std::span<const std::uint8_t> data, std::size_t at) { return data[at] | data[at + 1] << 8; }

int PictureSide(int cells) { return CellPitch * cells - 2; }

// Bytes of a picture in the image-buffer format: width, height, then four
// bit-plane rows per pixel row.
std::size_t PictureBytes(int width, int height) {
    // Each plane row is rounded up to whole bytes: a one-cell picture of 17 by 17 takes 3 bytes a
    // row, 4 + 4 * 17 * 3 = 208 in all.
    return 4 + 4 * static_cast<std::size_t>(height) * static_cast<std::size_t>((width + 7) / 8);
}

std::string CheckRecord(std::span<const std::uint8_t> data, int shape,
                        std::vector<std::pair<std::size_t, std::size_t>>& taken) {
    const std::string subject = "shape " + std::to_string(shape) + ": ";
    const ShapeRecord r = ReadShapeRecord(data, shape);
    if (r.cells < 1 || r.cells > MostCells)
        return subject + "cell count " + std::to_string(r.cells) + " is not 1 to " + std::to_string(MostCells);
    if (r.width < 1 || r.width > MaxBoxWidth) return subject + "width " + std::to_string(r.width) + " is not 1 to 15";
    if (r.height < 1 || r.height > MaskRows) return subject + "height " + std::to_string(r.height) + " is not 1 to 7";
    int marked = 0;
    for (int row = 0; row < MaskRows; ++row) {
        const std::vector<int> columns = MaskColumns(r.masks[static_cast<std::size_t>(row)]);
        if (row >= r.height && !columns.empty()) return subject + "mask below the box";
        // MaskColumns returns the columns in rising order, so the last one is the rightmost.
        if (!columns.empty() && columns.back() > r.width) return subject + "mask outside the box";
        marked += static_cast<int>(columns.size());
    }
    if (marked != r.cells) return subject + "cell count differs from the marked cells";

    const std::size_t at = static_cast<std::size_t>(r.picture) * 2;
    // The sign is tested before the converted offset is used, and the four bytes of width and
    // height must exist before they are read.
    if (r.picture < 0 || at + 4 > data.size()) return subject + "picture offset points outside the data";
    const int width = UnsignedWord(data, at), height = UnsignedWord(data, at + 2);
    if (width != PictureSide(r.width) || height != PictureSide(r.height)) return subject + "picture is not the box's size";
    const std::size_t end = at + PictureBytes(width, height);
    if (end > data.size()) return subject + "picture runs past the end of the data";
    for (std::size_t i = 0; i < taken.size(); ++i) {
        const auto [from, to] = taken[i];
        // Entry 0 is the block of records, which no picture may share. A later range may be used
        // again only when start and end both match; a partial overlap is refused.
        const bool shared = i > 0 && from == at && to == end;  // two shapes may share a picture
        if (!shared && at < to && from < end) return subject + "picture overlaps the records or another picture";
    }
    taken.emplace_back(at, end);
    return "";
}

}  // namespace

// A record is 22 bytes: three words, seven masks from byte 6 and the picture offset at byte 20.
// Record 14 starts at 308 and ends with the 330 bytes.
ShapeRecord ReadShapeRecord(std::span<const std::uint8_t> data, int shape) {
    const std::size_t at = static_cast<std::size_t>(shape) * ShapeRecordWords * 2;
    ShapeRecord r;
    r.cells = SignedWord(data, at);
    r.width = SignedWord(data, at + 2);
    r.height = SignedWord(data, at + 4);
    for (std::size_t i = 0; i < MaskRows; ++i) r.masks[i] = SignedWord(data, at + 6 + 2 * i);
    r.picture = SignedWord(data, at + 20);
    return r;
}

// 0x1C has two digits: 1 marks column 4, and C marks 5 and 6. With leading zeros dropped, 0x800
// and 0x8000 both mark column 1. Zero marks none.
std::vector<int> MaskColumns(int mask) {
    std::vector<int> columns;
    // Masks arrive as signed words, so a negative one is cut back to its 16 bits before its digits
    // are counted.
    const unsigned value = static_cast<unsigned>(mask) & 0xFFFFu;
    int digits = 0;
    for (unsigned v = value; v != 0; v >>= 4) ++digits;
    for (int d = 0; d < digits; ++d) {
        const unsigned digit = (value >> (4 * (digits - 1 - d))) & 0xFu;
        for (int bit = 0; bit < 4; ++bit)
            if (digit & (8u >> bit)) columns.push_back(4 * d + bit + 1);
    }
    return columns;
}

bool BudgetAlwaysReachable(const std::array<int, ShapeCount>& cells, std::string& why) {
    // finishable[t]: from total t, shapes 5..14 alone can reach the budget.
    std::array<bool, MostCells + 1> finishable{};
    // Runs downwards because each total depends on larger ones. If the reusable shapes all had 10
    // cells, 75 would be finishable through 85, but 79 would not, as 89 is over the limit.
    for (int t = MostCells; t >= 0; --t) {
        if (t >= LeastCells) {
            finishable[static_cast<std::size_t>(t)] = true;
            continue;
        }
        for (int s = FirstReusableShape; s < ShapeCount; ++s) {
            const int c = cells[static_cast<std::size_t>(s)];
            if (c > 0 && t + c <= MostCells && finishable[static_cast<std::size_t>(t + c)]) {
                finishable[static_cast<std::size_t>(t)] = true;
                break;
            }
        }
    }
    // reached[t][used]: totals the placement can reach, with which of 0..4 used.
    constexpr int Large = FirstReusableShape;
    std::vector<std::array<bool, 1 << Large>> reached(MostCells + 1);
    reached[0][0] = true;
    // Runs upwards: a shape adds at least one cell, so all ways to reach a total are marked before
    // it is looked at. Totals from LeastCells on are already complete.
    for (int t = 0; t < LeastCells; ++t) {
        for (int used = 0; used < (1 << Large); ++used) {
            if (!reached[static_cast<std::size_t>(t)][static_cast<std::size_t>(used)]) continue;
            if (!finishable[static_cast<std::size_t>(t)]) {
                why = "from a total of " + std::to_string(t) + " cells no shapes reach " + std::to_string(LeastCells) +
                      " to " + std::to_string(MostCells);
                return false;
            }
            for (int s = 0; s < ShapeCount; ++s) {
                const int c = cells[static_cast<std::size_t>(s)];
                if (c <= 0 || t + c > MostCells) continue;
                int next = used;
                if (s < Large) {
                    // A one-time shape already in this state's set is not placed again, while
                    // reusable shapes leave the set unchanged.
                    if (used & (1 << s)) continue;
                    next |= 1 << s;
                }
                reached[static_cast<std::size_t>(t + c)][static_cast<std::size_t>(next)] = true;
            }
        }
    }
    return true;
}

std::string CheckShapeSet(std::span<const std::uint8_t> data) {
    if (data.size() < ShapeRecordsBytes) return "the length leaves the 15 shape records short";
    // Starting with the records' own range makes a picture that reaches into them count as an
    // overlap.
    std::vector<std::pair<std::size_t, std::size_t>> taken = {{0, ShapeRecordsBytes}};
    std::array<int, ShapeCount> cells{};
    for (int k = 0; k < ShapeCount; ++k) {
        const std::string broken = CheckRecord(data, k, taken);
        if (!broken.empty()) return broken;
        cells[static_cast<std::size_t>(k)] = ReadShapeRecord(data, k).cells;
    }
    std::string why;
    if (!BudgetAlwaysReachable(cells, why)) return "the budget of 85 to 88 cells is not always reachable: " + why;
    return "";
}
