// Where the picture sits in the window and how its pixels become window
// pixels: scaled by a whole factor (or shrunk to fit a small window),
// centred, framed by the adapter's 8-pixel border (overscan) scaled with it,
// black beyond. No SDL here, so the arithmetic can be tested alone.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/pc/damage_region.h"

constexpr int OverscanPixels = 8;  // the border around the picture, in screen pixels

struct WindowLayout {
    int windowWidth = 0, windowHeight = 0;
    int pictureWidth = 0, pictureHeight = 0;  // the screen's pixels
    int scale = 1;      // window pixels per screen pixel; 0 when shrunk below 1
    PixelRect picture;  // where the picture lands, in window pixels
    PixelRect border;   // the picture with its overscan around it, clipped to the window
};

// The largest whole scale that fits (at least 1); a window smaller than the
// picture shows it shrunk, keeping its shape.
WindowLayout LayOut(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight);

// The window pixels showing a rectangle of the picture.
PixelRect ToWindow(const WindowLayout& layout, const PixelRect& source);

// What lies around the picture, as rectangles to fill: the overscan ring in
// the border colour and the rest of the window in black.
struct SurroundPart {
    PixelRect rect;
    bool overscan = false;
};
std::vector<SurroundPart> Surround(const WindowLayout& layout);

// Converts a rectangle of the picture (palette indices) into window pixels
// through `colours` (one 32-bit value per index, in the window's format).
void ConvertToWindow(const WindowLayout& layout, const std::uint8_t* picture, const PixelRect& source,
                     const std::array<std::uint32_t, 16>& colours, std::uint32_t* window, int windowPitchPixels);

void FillWindow(const PixelRect& rect, std::uint32_t colour, std::uint32_t* window, int windowPitchPixels);
