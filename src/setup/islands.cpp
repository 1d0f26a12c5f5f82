#include "setup/islands.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/fatal_message.h"
#include "core/game_state.h"
#include "core/image_bank.h"
#include "platform/machine.h"

namespace {

constexpr int TriesBeforeReset = 100;

// One record of a shape set, as it lies at the start of the loaded data.
struct ShapeRecord {
    i16 cellCount = 0;
    i16 width = 0;
    i16 height = 0;
    std::array<i16, MaskRows> rowMasks{};
    i16 picture = 0;  // in 16-bit words from the start of the data
};

struct IslandWork {
    std::array<bool, ShapeCount> used{};
    int total = 0;
    int attempts = 0;
};

i16 BankWord(int wordIndex) {
    const std::size_t at = static_cast<std::size_t>(wordIndex) * 2;
    return static_cast<i16>(gs.ImageBank[at] | gs.ImageBank[at + 1] << 8);
}

ShapeRecord ReadShapeRecord(int shape) {
    const int first = shape * ShapeRecordWords;
    ShapeRecord record;
    record.cellCount = BankWord(first);
    record.width = BankWord(first + 1);
    record.height = BankWord(first + 2);
    for (int k = 0; k < MaskRows; ++k) record.rowMasks[static_cast<std::size_t>(k)] = BankWord(first + 3 + k);
    record.picture = BankWord(first + 10);
    return record;
}

// Same message as at start-up: the file was there, but cannot be used.
void LoadIntoImageBank(const std::string& name) {
    switch (LoadBinary(name, gs.ImageBank)) {
        case LoadResult::Ok: return;
        case LoadResult::Missing: ShowFatalMessage(FatalMessage::MissingFile, name);
        case LoadResult::Damaged: ShowFatalMessage(FatalMessage::DamagedFile, name);
    }
}

int RandomBelow(int count) { return static_cast<int>(Random() * count); }

bool InSea(int col, int row) { return col >= 1 && col <= 15 && row >= 1 && row <= 19; }

bool BoxIsWater(int side, int col, int row, int width, int height) {
    for (int c = col; c < col + width; ++c)
        for (int r = row; r < row + height; ++r)
            if (!InSea(c, r) || gs.grids[side][c][r] != Water) return false;
    return true;
}

// The hexadecimal digits of the mask as written, without leading zeros.
std::string HexDigits(i16 mask) {
    static const char digits[] = "0123456789ABCDEF";
    std::uint16_t value = static_cast<std::uint16_t>(mask);
    std::string text;
    do {
        text.insert(text.begin(), digits[value & 0xF]);
        value = static_cast<std::uint16_t>(value >> 4);
    } while (value != 0);
    return text;
}

int DigitValue(char digit) { return digit <= '9' ? digit - '0' : digit - 'A' + 10; }

// Every digit covers four cells from the box's first column on, its most
// significant bit leftmost.
void MarkMaskRow(int side, int firstCol, int row, i16 mask) {
    if (mask == 0) return;
    const std::string digits = HexDigits(mask);
    for (std::size_t d = 0; d < digits.size(); ++d) {
        const int value = DigitValue(digits[d]);
        for (int bit = 0; bit < 4; ++bit) {
            if ((value & (8 >> bit)) == 0) continue;
            const int col = firstCol + 4 * static_cast<int>(d) + bit;
            if (InSea(col, row)) gs.grids[side][col][row] = Spent;
        }
    }
}

int BoardLeft(int side) { return side == 1 ? 12 : 344; }

void DrawIsland(const ShapeRecord& shape) {
    const std::span<const std::uint8_t> picture = ImageAt(2 * shape.picture);
    PutImage(gs.itemX, gs.itemY, picture, PutPset);
}

// One try of placing an island; false when it failed and another is needed.
bool TryOneIsland(int side, IslandWork& work) {
    if (++work.attempts > TriesBeforeReset) {
        work.attempts = 0;
        for (int h = FirstReusableShape; h < ShapeCount; ++h) work.used[static_cast<std::size_t>(h)] = false;
    }
    const int h = RandomBelow(ShapeCount);
    const ShapeRecord shape = ReadShapeRecord(h);
    if (work.used[static_cast<std::size_t>(h)] || shape.cellCount + work.total > MostCells) return false;

    const int col = static_cast<int>((16 - shape.width) * Random() + 1);
    const int row = static_cast<int>((20 - shape.height) * Random() + 1);
    if (!BoxIsWater(side, col, row, shape.width, shape.height)) return false;

    work.used[static_cast<std::size_t>(h)] = true;
    gs.itemX = static_cast<i16>(BoardLeft(side) + 19 * (col - 1));
    gs.itemY = static_cast<i16>(41 + 19 * (row - 1));
    DrawIsland(shape);
    work.total += shape.cellCount;
    for (int k = 0; k < MaskRows; ++k) MarkMaskRow(side, col, row + k, shape.rowMasks[static_cast<std::size_t>(k)]);
    return true;
}

void PlaceSideIslands(int side, const std::string& shapeFile) {
    LoadIntoImageBank(shapeFile);
    IslandWork work;
    while (work.total < LeastCells) TryOneIsland(side, work);
}

}  // namespace

void PlaceIslands() {
    const int set = static_cast<int>(Random() * 2 + 1);
    const std::string playerFile = set == 1 ? "DRMVL.SH1" : "DRMVL.SH2";
    const std::string computerFile = set == 1 ? "DRMVL.SH2" : "DRMVL.SH1";
    for (int side = 1; side <= 2; ++side) {
        gs.side = static_cast<i16>(side);
        PlaceSideIslands(side, side == 1 ? playerFile : computerFile);
    }
    LoadIntoImageBank("DRMVL.IMG");
}
