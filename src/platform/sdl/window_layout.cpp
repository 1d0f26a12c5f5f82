/*
 * Works out where a picture of colour indices sits in a window and paints it there. LayOut()
 * settles the scale, the picture's rectangle and the overscan frame, which the mapping functions
 * then read. ToWindow() maps a picture rectangle to window pixels, ConvertToWindow() colours just
 * those, and Surround() lists the areas outside the picture for filling. Pitches count pixels, not
 * bytes.
 */
#include "platform/sdl/window_layout.h"

#include <algorithm>
#include <cstring>

namespace {

// The first window pixel whose picture pixel is `source` or beyond, along one axis.
int FirstWindowPixel(int source, int pictureSize, int windowSize) {
    // Division rounded up, with the product in 64 bits against overflow. At half size (640 to
    // 320), source 1 gives (320 + 639) / 640 = 1, and source 2 also gives 1.
    return static_cast<int>((static_cast<long long>(source) * windowSize + pictureSize - 1) / pictureSize);
}

}  // namespace

WindowLayout LayOut(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight) {
    WindowLayout layout;
    layout.windowWidth = std::max(windowWidth, 0);
    layout.windowHeight = std::max(windowHeight, 0);
    layout.pictureWidth = pictureWidth;
    layout.pictureHeight = pictureHeight;
    int width = 0, height = 0, overscan = 0;
    if (layout.windowWidth >= pictureWidth && layout.windowHeight >= pictureHeight) {
        // A 1920 x 1080 window and a 640 x 480 picture give min(3, 2) = 2: 1280 x 960 with its
        // corner at (320, 60).
        layout.scale = std::min(layout.windowWidth / pictureWidth, layout.windowHeight / pictureHeight);
        width = pictureWidth * layout.scale;
        height = pictureHeight * layout.scale;
        overscan = OverscanPixels * layout.scale;
    } else {
        // Zero marks a shrunk picture, which has no whole factor.
        layout.scale = 0;
        // Shrunk: the larger of the two squeezes that keep the shape and fit.
        if (static_cast<long long>(layout.windowWidth) * pictureHeight <=
            static_cast<long long>(layout.windowHeight) * pictureWidth) {
            // A 320 x 480 window is limited by its width: a 640 x 480 picture becomes 320 x 240.
            width = layout.windowWidth;
            height = static_cast<int>(static_cast<long long>(layout.windowWidth) * pictureHeight / pictureWidth);
        } else {
            height = layout.windowHeight;
            width = static_cast<int>(static_cast<long long>(layout.windowHeight) * pictureWidth / pictureHeight);
        }
        overscan = OverscanPixels * width / pictureWidth;
    }
    layout.picture = PixelRect{(layout.windowWidth - width) / 2, (layout.windowHeight - height) / 2, width, height};
    const PixelRect framed{layout.picture.x - overscan, layout.picture.y - overscan, width + 2 * overscan,
                           height + 2 * overscan};
    // The frame may reach past the window's edge, so it is cut to what is visible.
    layout.border = Intersection(framed, PixelRect{0, 0, layout.windowWidth, layout.windowHeight});
    return layout;
}

PixelRect ToWindow(const WindowLayout& layout, const PixelRect& source) {
    const PixelRect clipped = Intersection(source, PixelRect{0, 0, layout.pictureWidth, layout.pictureHeight});
    if (clipped.Empty() || layout.picture.Empty()) return PixelRect{};
    // Both edges round the same way, so neighbouring rectangles meet without gap or overlap. When
    // shrunk, a thin one can vanish: at half size, column 1 alone runs from 1 to 1, which is
    // empty.
    const int left = FirstWindowPixel(clipped.x, layout.pictureWidth, layout.picture.w);
    const int right = FirstWindowPixel(clipped.Right(), layout.pictureWidth, layout.picture.w);
    const int top = FirstWindowPixel(clipped.y, layout.pictureHeight, layout.picture.h);
    const int bottom = FirstWindowPixel(clipped.Bottom(), layout.pictureHeight, layout.picture.h);
    return PixelRect{layout.picture.x + left, layout.picture.y + top, right - left, bottom - top};
}

std::vector<SurroundPart> Surround(const WindowLayout& layout) {
    std::vector<SurroundPart> parts;
    // The pieces do not overlap, and together with the picture they cover the window. Empty ones
    // are dropped: a window exactly the picture's size yields none.
    const auto add = [&parts](int x1, int y1, int x2, int y2, bool overscan) {
        const PixelRect rect{x1, y1, x2 - x1, y2 - y1};
        if (!rect.Empty()) parts.push_back({rect, overscan});
    };
    const PixelRect& p = layout.picture;
    const PixelRect& b = layout.border;
    // Black: above, below, then left and right of the framed picture.
    add(0, 0, layout.windowWidth, b.y, false);
    add(0, b.Bottom(), layout.windowWidth, layout.windowHeight, false);
    add(0, b.y, b.x, b.Bottom(), false);
    add(b.Right(), b.y, layout.windowWidth, b.Bottom(), false);
    // The overscan ring the same way round.
    add(b.x, b.y, b.Right(), p.y, true);
    add(b.x, p.Bottom(), b.Right(), b.Bottom(), true);
    add(b.x, p.y, p.x, p.Bottom(), true);
    add(p.Right(), p.y, b.Right(), p.Bottom(), true);
    return parts;
}

void ConvertToWindow(const WindowLayout& layout, const std::uint8_t* picture, const PixelRect& source,
                     const std::array<std::uint32_t, 16>& colours, std::uint32_t* window, int windowPitchPixels) {
    const PixelRect target = ToWindow(layout, source);
    if (target.Empty()) return;
    // The picture column of every window column in the target.
    std::vector<int> column(static_cast<std::size_t>(target.w));
    // The inverse of FirstWindowPixel(), worked out once for all rows. At scale 2, window columns
    // 0 and 1 of the picture show its column 0.
    for (int x = 0; x < target.w; ++x)
        column[static_cast<std::size_t>(x)] = static_cast<int>(
            static_cast<long long>(target.x + x - layout.picture.x) * layout.pictureWidth / layout.picture.w);
    // No real row is -1, so the first row is always converted and the copy below never reads from
    // above the target.
    int previousRow = -1;
    for (int y = target.y; y < target.Bottom(); ++y) {
        const int row = static_cast<int>(static_cast<long long>(y - layout.picture.y) * layout.pictureHeight /
                                         layout.picture.h);
        std::uint32_t* out = window + static_cast<std::ptrdiff_t>(y) * windowPitchPixels + target.x;
        if (row == previousRow) {
            // A scaled row repeats the one above it.
            std::memcpy(out, out - windowPitchPixels, static_cast<std::size_t>(target.w) * sizeof *out);
            continue;
        }
        const std::uint8_t* in = picture + static_cast<std::ptrdiff_t>(row) * layout.pictureWidth;
        for (int x = 0; x < target.w; ++x) out[x] = colours[in[column[static_cast<std::size_t>(x)]] & 15];
        previousRow = row;
    }
}

// Nothing is clipped here: the rectangle must lie inside the window.
void FillWindow(const PixelRect& rect, std::uint32_t colour, std::uint32_t* window, int windowPitchPixels) {
    for (int y = rect.y; y < rect.Bottom(); ++y)
        std::fill_n(window + static_cast<std::ptrdiff_t>(y) * windowPitchPixels + rect.x, rect.w, colour);
}
