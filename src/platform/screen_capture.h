// SPDX-License-Identifier: GPL-2.0-or-later
// What the screen shows as one indexed picture: the frame buffer in
// graphics mode, the rendered text screen in text mode; the pointer only
// when asked (in graphics mode, where the driver draws it).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ScreenImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> indices;  // row-major palette indices
    std::array<std::int32_t, 16> palette{};  // packed, in force now
};

ScreenImage CaptureScreen(bool withPointer = false);
// CaptureScreen written as an indexed PNG.
bool WriteScreenshot(const std::string& path, bool withPointer = false);
