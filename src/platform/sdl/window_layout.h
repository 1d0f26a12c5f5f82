// SPDX-License-Identifier: GPL-2.0-or-later
// Where the picture sits in the window and how its pixels become window
// pixels: enlarged to fill the window (or by whole factors only), or shrunk
// to fit a small window; centred, framed by the adapter's 8-pixel border
// (overscan) scaled with it, black beyond. No SDL here, so the arithmetic
// can be tested alone.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/pc/damage_region.h"

constexpr int OverscanPixels = 8;  // the border around the picture, in screen pixels

enum class Scaling {
    Fit,      // the framed picture as large as the window allows, sharp pixels with blended edges
    Integer,  // whole factors only
};

struct WindowLayout {
    int windowWidth = 0, windowHeight = 0;
    int pictureWidth = 0, pictureHeight = 0;  // the screen's pixels
    int scale = 1;      // the whole step of window pixels per screen pixel; 0 when shrunk below 1
    PixelRect picture;  // where the picture lands, in window pixels
    PixelRect border;   // the picture with its overscan around it, clipped to the window

    // Whether each screen pixel takes at least one window pixel each way
    // (so a window pixel shows at most two neighbours, blended).
    bool Enlarged() const { return picture.w >= pictureWidth && picture.h >= pictureHeight; }
    bool operator==(const WindowLayout&) const = default;
};

// Integer: the largest whole scale that fits (at least 1). Fit: the picture
// with its overscan as large as the window allows at the picture's shape,
// unless a larger whole scale of the picture alone fits (the border then
// cut by the window). A window smaller than the picture shows it shrunk,
// keeping its shape, either way.
WindowLayout LayOut(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight, Scaling scaling);

// The window pixels showing a rectangle of the picture (at a fractional
// scale, the blended edge pixels it shares with its neighbours too).
PixelRect ToWindow(const WindowLayout& layout, const PixelRect& source);

// What lies around the picture, as rectangles to fill: the overscan ring in
// the border colour and the rest of the window in black.
struct SurroundPart {
    PixelRect rect;
    bool overscan = false;
};
std::vector<SurroundPart> Surround(const WindowLayout& layout);

// A new colour is converted in bands of this many screen columns: those of
// each row that hold its entry.
constexpr int BandColumns = 16;

// Converts rectangles of the picture (palette indices) into window pixels
// through `colours` (one 32-bit value per index, in the window's format,
// 8 bits a channel). Each screen pixel becomes a flat block; at a
// fractional scale the window pixel a block edge crosses is the
// area-weighted blend of the two screen pixels it shows. The tables follow
// the layout and are built when it changes.
class PictureScaler {
public:
    void SetLayout(const WindowLayout& layout);
    const WindowLayout& Layout() const { return layout_; }
    // With `bands` (a word for each row of the picture, a bit for each band
    // of BandColumns columns) only the window pixels that show a marked band
    // are written.
    void Convert(const std::uint8_t* picture, const PixelRect& source, const std::array<std::uint32_t, 16>& colours,
                 std::uint32_t* window, int windowPitchPixels, const std::uint64_t* bands = nullptr);

private:
    // One axis: the screen pixel each window pixel shows first, the weight
    // (of 256) of the next one in it, and how many flat pixels of the same
    // screen pixel follow from here.
    struct Axis {
        std::vector<int> source;
        std::vector<std::uint16_t> weight;
        std::vector<int> flatRun;
        void Build(int windowSize, int pictureSize, bool enlarged);
    };
    // Each screen column's share of a row: a flat run of window pixels from
    // `first`, then a blended pixel when `blend` (the next column's weight) is not 0.
    struct Run {
        int first = 0, flat = 0;
        std::uint32_t blend = 0;
    };
    // Screen row `row` converted across the columns [left, right) into a scratch row.
    const std::uint32_t* Row(int row, const std::uint8_t* picture, int left, int right,
                             const std::array<std::uint32_t, 16>& colours);

    // Calls write(from, to) for the window columns, within [left, right), of
    // each run of neighbouring bands in `bands`, widened to the whole cache
    // lines of the window row `lines`.
    template <typename Write>
    void ForEachSpan(std::uint64_t bands, int left, int right, const std::uint32_t* lines, Write write) const;

    WindowLayout layout_;
    Axis columns_, rows_;
    std::array<int, 64> bandFrom_{}, bandTo_{};  // the window columns each band reaches
    std::vector<Run> runs_;  // one a screen column
    std::array<std::vector<std::uint32_t>, 2> scratch_;
    std::array<int, 2> scratchRow_{-1, -1};
};

// The area-weighted mix of two pixels, `weight` of 256 parts being b's.
inline std::uint32_t BlendPixels(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    const std::uint32_t keep = 256 - weight;
    // Two channels a word, 16 bits apart, rounded to the nearest.
    const std::uint32_t redBlue =
        ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight + 0x800080u) >> 8 & 0xFF00FFu;
    const std::uint32_t alphaGreen =
        (((a >> 8) & 0xFF00FFu) * keep + ((b >> 8) & 0xFF00FFu) * weight + 0x800080u) & 0xFF00FF00u;
    return redBlue | alphaGreen;
}

// The same for two neighbouring pixels a word, each with its own weight.
inline std::uint64_t BlendPixelPairs(std::uint64_t a, std::uint64_t b, std::uint64_t weight) {
    constexpr std::uint64_t Even = 0x00FF00FF00FF00FFull, Half = 0x0080008000800080ull;
    const std::uint64_t keep = 256 - weight;
    const std::uint64_t redBlue = ((a & Even) * keep + (b & Even) * weight + Half) >> 8 & Even;
    const std::uint64_t alphaGreen = (((a >> 8) & Even) * keep + ((b >> 8) & Even) * weight + Half) & ~Even;
    return redBlue | alphaGreen;
}

// One rectangle at a time, for a caller without a scaler of its own.
void ConvertToWindow(const WindowLayout& layout, const std::uint8_t* picture, const PixelRect& source,
                     const std::array<std::uint32_t, 16>& colours, std::uint32_t* window, int windowPitchPixels);

void FillWindow(const PixelRect& rect, std::uint32_t colour, std::uint32_t* window, int windowPitchPixels);
