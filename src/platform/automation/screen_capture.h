// What the screen shows as one indexed picture: the frame buffer in
// graphics mode, the rendered text screen in text mode; no pointer.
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

ScreenImage CaptureScreen();
// CaptureScreen written as an indexed PNG.
bool WriteScreenshot(const std::string& path);
