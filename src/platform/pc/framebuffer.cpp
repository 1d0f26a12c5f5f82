// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pc/framebuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/machine.h"
#include "platform/pc/devices.h"
#include "platform/pc/pc_machine.h"

namespace {

// Draws lines, boxes, circles and images into the machine's frame, one byte per pixel holding a
// colour index from 0 to 15. Each drawing operation writes its pixels first and then calls
// Frame::Touch with the rectangles it covered, which adds them to the damage, moves the revision
// on and calls ScreenChanged. SaveRect and PutImage convert between these bytes and a packed
// layout of four bit planes, whose size ImageSize gives. The state all of them share is
// TheMachine().frame.
std::uint8_t* Screen() { return TheMachine().frame.pixels.data(); }

bool OnScreen(int x, int y) { return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight; }

// Writes one pixel, ignoring anything off the screen.
void Plot(int x, int y, int colour) {
    if (OnScreen(x, y)) Screen()[y * ScreenWidth + x] = static_cast<std::uint8_t>(colour & 15);
}

// Bresenham from the lower-x (then lower-y) end, so a line covers the same
// pixels whichever end the caller names first.
void PlotLine(int x1, int y1, int x2, int y2, int colour) {
    if (x2 < x1 || (x2 == x1 && y2 < y1)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int dx = x2 - x1;
    const int dy = -std::abs(y2 - y1);
    const int stepY = y1 < y2 ? 1 : -1;
    // The error term weighs x steps against y steps, with dy kept negative. Both tests below use
    // the same doubled value, so one pass may step both ways and go diagonally: (0,0) to (4,2)
    // plots (0,0), (1,1), (2,1), (3,2), (4,2).
    int error = dx + dy;
    int x = x1, y = y1;
    for (;;) {
        Plot(x, y, colour);
        if (x == x2 && y == y2) break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += 1;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

struct Point {
    int x, y;
};

// The outline of a box as one path: top left to right, down the right side,
// back along the bottom, up the left side; every pixel once.
std::vector<Point> BoxOutline(int x1, int y1, int x2, int y2) {
    std::vector<Point> path;
    // A box one pixel wide or high would be walked there and back by the four sides below, so it
    // is listed once here. Corners must come in order, as DrawBox sorts them.
    if (x1 == x2 || y1 == y2) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) path.push_back({x, y});
        return path;
    }
    for (int x = x1; x <= x2; ++x) path.push_back({x, y1});
    // Each side starts beyond the corner already listed, and the last stops short of the first:
    // (0,0) to (2,2) gives 3 + 2 + 2 + 1 = 8 points.
    for (int y = y1 + 1; y <= y2; ++y) path.push_back({x2, y});
    for (int x = x2 - 1; x >= x1; --x) path.push_back({x, y2});
    for (int y = y2 - 1; y > y1; --y) path.push_back({x1, y});
    return path;
}

// Low byte first, so 0x80, 0x02 reads as 640. The caller checks that both bytes exist.
int ReadWord(std::span<const std::uint8_t> buffer, std::size_t at) {
    return buffer[at] | (buffer[at + 1] << 8);
}

void WriteWord(std::span<std::uint8_t> buffer, std::size_t at, int value) {
    buffer[at] = static_cast<std::uint8_t>(value & 0xFF);
    buffer[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

int Combine(int screen, int image, int action) {
    switch (action) {
        case PutOr: return screen | image;
        case PutAnd: return screen & image;
        // The mask drops the high bits that ~ sets: 5 becomes 10, not a negative number.
        case PutPreset: return ~image & 15;
        case PutPset: return image;
        case PutXor: return screen ^ image;
    }
    return screen;
}

}  // namespace

namespace Frame {

std::uint8_t* Pixels() { return Screen(); }
std::uint64_t Revision() { return TheMachine().frame.revision; }

void Touch() { Touch(TheMachine().frame.damage.Bounds()); }

// The braces choose the initializer_list overload; a plain Touch(changed) would call itself
// without end.
void Touch(const PixelRect& changed) { Touch({changed}); }

void Touch(std::initializer_list<PixelRect> changed) {
    FrameBuffer& frame = TheMachine().frame;
    for (const PixelRect& rect : changed) frame.damage.Add(rect);
    ++frame.revision;
    ScreenChanged();
}

DamageRegion& Damage() { return TheMachine().frame.damage; }

// ScreenChanged is not called here, so SetGraphicsMode and ClearScreen follow up with Touch. The
// draw colour is kept.
void Clear() {
    FrameBuffer& frame = TheMachine().frame;
    frame.pixels.fill(0);
    frame.damage.AddAll();
    ++frame.revision;
}

int DrawColour() { return TheMachine().frame.drawColour; }

}  // namespace Frame

// ---- Drawing operations of machine.h -----------------------------------------

void SetDrawColour(int colour) { TheMachine().frame.drawColour = colour & 15; }

void DrawLine(int x1, int y1, int x2, int y2, int colour) {
    PlotLine(x1, y1, x2, y2, colour);
    Frame::Touch(PixelRect::Corners(x1, y1, x2, y2));
}

void DrawBox(int x1, int y1, int x2, int y2, int colour, std::uint16_t style) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    int bit = 15;  // the pattern starts with its top bit and repeats
    for (const Point& p : BoxOutline(x1, y1, x2, y2)) {
        // A clear bit leaves the pixel as it was, but the pattern still advances, running on round
        // the corners: 0xF0F0 draws four pixels, then skips four.
        if (style & (1u << bit)) Plot(p.x, p.y, colour);
        bit = bit == 0 ? 15 : bit - 1;
    }
    // The four sides, not the inside.
    Frame::Touch({PixelRect::Corners(x1, y1, x2, y1), PixelRect::Corners(x1, y2, x2, y2),
                  PixelRect::Corners(x1, y1, x1, y2), PixelRect::Corners(x2, y1, x2, y2)});
}

void FillBox(int x1, int y1, int x2, int y2, int colour) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    // The loops below write without Plot's check, so the box is clipped first. One wholly to the
    // right, say x 700 to 710, becomes 700 to 639 and fills nothing.
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, ScreenWidth - 1);
    y2 = std::min(y2, ScreenHeight - 1);
    std::uint8_t* pixels = Screen();
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) pixels[y * ScreenWidth + x] = static_cast<std::uint8_t>(colour & 15);
    Frame::Touch(PixelRect::Corners(x1, y1, x2, y2));
}

void SetPixel(int x, int y, int colour) {
    Plot(x, y, colour);
    Frame::Touch(PixelRect{x, y, 1, 1});
}

// Midpoint-style outline: for each step along the flatter part of an octant,
// the pixel nearest the true circle, mirrored into all eight octants.
void DrawCircle(int x, int y, double radius, int colour) {
    if (radius < 0) radius = -radius;
    const double r2 = radius * radius;
    int reach = 0;  // the farthest offset plotted
    for (int dx = 0;; ++dx) {
        const double rest = r2 - static_cast<double>(dx) * dx;
        if (rest < 0) break;
        const int dy = static_cast<int>(std::lround(std::sqrt(rest)));
        // Past the diagonal the mirrored points would only repeat the octant. Radius 5 gives dy 5,
        // 5, 5, 4 for dx 0 to 3, then stops at dx 4, where dy is 3.
        if (dx > dy) break;
        reach = std::max(reach, dy);
        const int offsets[8][2] = {{dx, dy}, {-dx, dy}, {dx, -dy}, {-dx, -dy},
                                   {dy, dx}, {-dy, dx}, {dy, -dx}, {-dy, -dx}};
        for (const auto& o : offsets) Plot(x + o[0], y + o[1], colour);
    }
    Frame::Touch(PixelRect::Corners(x - reach, y - reach, x + reach, y + reach));
}

// Two size words, then four planes for each row, padded to whole bytes: 10 x 3 takes 4 + 4 * 3 * 2
// = 28 bytes.
int ImageSize(int width, int height) { return 4 + 4 * height * ((width + 7) / 8); }

bool SaveRect(int x1, int y1, int x2, int y2, std::span<std::uint8_t> buffer) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    // Nothing is clipped: a rectangle partly off the screen fails before the buffer is touched.
    if (!OnScreen(x1, y1) || !OnScreen(x2, y2)) return false;
    const int width = x2 - x1 + 1;
    const int height = y2 - y1 + 1;
    if (buffer.size() < static_cast<std::size_t>(ImageSize(width, height))) return false;
    const int rowBytes = (width + 7) / 8;
    WriteWord(buffer, 0, width);
    WriteWord(buffer, 2, height);
    std::size_t at = 4;
    const std::uint8_t* pixels = Screen();
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* line = pixels + (y1 + row) * ScreenWidth + x1;
        for (int plane = 0; plane < 4; ++plane) {
            for (int b = 0; b < rowBytes; ++b) {
                std::uint8_t byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int column = b * 8 + bit;
                    // The leftmost pixel goes in the top bit, and colour 5 sets its bit in planes
                    // 0 and 2. The width test leaves padding bits zero and keeps pixels beyond the
                    // rectangle out.
                    if (column < width && (line[column] >> plane & 1)) byte |= static_cast<std::uint8_t>(0x80 >> bit);
                }
                buffer[at++] = byte;
            }
        }
    }
    return true;
}

bool PutImage(int x, int y, std::span<const std::uint8_t> image, int action) {
    if (image.size() < 4) return false;
    if (action < PutOr || action > PutXor) return false;
    const int width = ReadWord(image, 0);
    const int height = ReadWord(image, 2);
    // The size comes from the image's own header, so it is checked before any plane is read. Even
    // 65535 x 65535 gives 2147450884, which fits a 32-bit int.
    if (image.size() < static_cast<std::size_t>(ImageSize(width, height))) return false;
    // An image that would cross an edge is refused whole, which lets the loops write without a
    // check for each pixel.
    if (x < 0 || y < 0 || x + width > ScreenWidth || y + height > ScreenHeight) return false;
    const int rowBytes = (width + 7) / 8;
    std::uint8_t* pixels = Screen();
    for (int row = 0; row < height; ++row) {
        const std::size_t rowStart = 4 + static_cast<std::size_t>(row) * 4 * rowBytes;
        std::uint8_t* line = pixels + (y + row) * ScreenWidth + x;
        for (int column = 0; column < width; ++column) {
            const std::size_t byte = static_cast<std::size_t>(column / 8);
            const int mask = 0x80 >> (column % 8);
            int index = 0;
            for (int plane = 0; plane < 4; ++plane)
                if (image[rowStart + plane * rowBytes + byte] & mask) index |= 1 << plane;
            line[column] = static_cast<std::uint8_t>(Combine(line[column], index, action));
        }
    }
    Frame::Touch(PixelRect{x, y, width, height});
    return true;
}

// Off the screen reads as 0, the same as a pixel of colour 0.
int GetPixel(int x, int y) { return OnScreen(x, y) ? Screen()[y * ScreenWidth + x] : 0; }
const std::uint8_t* ScreenPixels() { return Screen(); }
