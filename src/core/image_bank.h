// SPDX-License-Identifier: GPL-2.0-or-later
// The pictures of the image bank, by byte offset.
#pragma once

#include <cstdint>
#include <span>

namespace Pic {
constexpr int CarrierVertical = 0;
constexpr int CarrierHorizontal = 1864;
// Vertical picture of ship class k (1..8); the horizontal one follows it.
constexpr int ShipVertical[9] = {0, 0, 3596, 5172, 6748, 7892, 9036, 10180, 10960};
constexpr int ShipHorizontal[9] = {0, 1864, 4488, 6064, 7412, 8556, 9700, 10616, 11396};
constexpr int ShotMarker = 11740;
constexpr int Strip = 11948;
constexpr int EndOfGame = 20616;
constexpr int Title = 26332;
constexpr int Mine = 29240;
constexpr int SweepVerticalTop = 29450;     // 55 x 1
constexpr int SweepVerticalSide = 29482;    // 1 x 91
constexpr int SweepHorizontalTop = 29850;   // 93 x 1
constexpr int SweepHorizontalSide = 29902;  // 1 x 53
constexpr int BankEnd = 30118;              // the rest of the bank is unused
}  // namespace Pic

// The picture starting at this offset of ImageBank, up to the bank's end.
std::span<const std::uint8_t> ImageAt(int offset);
