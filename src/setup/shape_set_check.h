// SPDX-License-Identifier: GPL-2.0-or-later
// The island shape sets (DRMVL.SH1, DRMVL.SH2): their records and the rules a
// set must meet for the islands to be placed at all. The game checks a set
// with these rules when it loads one, and the art tool when it builds one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "setup/islands.h"

constexpr int ShapeRecordsBytes = ShapeCount * ShapeRecordWords * 2;  // 330
constexpr int MaxBoxWidth = 15;

// One record, as it lies at the start of the loaded data.
struct ShapeRecord {
    int cells = 0;
    int width = 0;
    int height = 0;
    std::array<int, MaskRows> masks{};
    int picture = 0;  // in 16-bit words from the start of the data
};

// Record `shape` (0 to 14) of data holding at least the 330 record bytes.
ShapeRecord ReadShapeRecord(std::span<const std::uint8_t> data, int shape);

// The box columns (1-based) a row mask marks: read through its hexadecimal
// digits written without leading zeros, the first digit standing for columns
// 1 to 4, most significant bit leftmost.
std::vector<int> MaskColumns(int mask);

// Whether, from every total below the budget that the placement can reach,
// some choice of shapes brings the total to 85 to 88. Shapes 0..4 are used
// at most once; shapes 5..14 are offered again and again.
bool BudgetAlwaysReachable(const std::array<int, ShapeCount>& cells, std::string& why);

// Empty when the data of a loaded shape set can be used for islands; else
// what is wrong with it.
std::string CheckShapeSet(std::span<const std::uint8_t> data);
