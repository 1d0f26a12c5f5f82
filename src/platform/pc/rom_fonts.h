// SPDX-License-Identifier: GPL-2.0-or-later
// The adapter's built-in character sets (code page 437), compiled in.
#pragma once

#include <cstdint>

extern const std::uint8_t RomFont8x16[256 * 16];
extern const std::uint8_t RomFont8x14[256 * 14];
extern const std::uint8_t RomFont8x8[256 * 8];
