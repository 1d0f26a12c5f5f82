// SPDX-License-Identifier: GPL-2.0-or-later
// Where a picture changed since someone last looked: a few rectangles, so a
// presenter converts and pushes only those. A bounded list, so that a region
// nobody takes (headless) costs nothing as it fills.
#pragma once

#include <array>
#include <cstddef>

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;  // w or h of 0: nothing

    bool Empty() const { return w <= 0 || h <= 0; }
    int Right() const { return x + w; }    // one past the last column
    int Bottom() const { return y + h; }   // one past the last row
    long long Area() const { return Empty() ? 0 : static_cast<long long>(w) * h; }
    bool Contains(const PixelRect& other) const;
    bool operator==(const PixelRect&) const = default;

    // The rectangle from (x1, y1) to (x2, y2), corners included, either way round.
    static PixelRect Corners(int x1, int y1, int x2, int y2);
};

PixelRect Intersection(const PixelRect& a, const PixelRect& b);
PixelRect Union(const PixelRect& a, const PixelRect& b);  // the bounding box of both

class DamageRegion {
public:
    static constexpr std::size_t MaxRects = 16;

    explicit DamageRegion(int width = 0, int height = 0) : bounds_{0, 0, width, height} {}

    // Adds a rectangle, clipped to the picture. When the list is full the
    // new one merges with the rectangle it grows least.
    void Add(const PixelRect& rect);
    void AddAll() { Add(bounds_); }
    void Clear() { count_ = 0; }

    bool Empty() const { return count_ == 0; }
    std::size_t Count() const { return count_; }
    const PixelRect* begin() const { return rects_.data(); }
    const PixelRect* end() const { return rects_.data() + count_; }
    const PixelRect& Bounds() const { return bounds_; }
    long long Area() const;  // of the rectangles, overlaps counted twice

private:
    void RemoveAt(std::size_t index);

    PixelRect bounds_;
    std::array<PixelRect, MaxRects> rects_{};
    std::size_t count_ = 0;
};
