// SPDX-License-Identifier: GPL-2.0-or-later
// Indexed PNG files of the screen (headless screenshots, F12 in the window).
#pragma once

#include <cstdint>
#include <string>

// An 8-bit indexed PNG whose palette is the 16 packed entries, each 6-bit
// level widened with Level6To8. Indices must be 0..15. False on any error.
bool WriteIndexedPng(const std::string& path, const std::uint8_t* indices, int width, int height,
                     const std::int32_t packedPalette[16]);
