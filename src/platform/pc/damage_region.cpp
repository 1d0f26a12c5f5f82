// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pc/damage_region.h"

#include <algorithm>
#include <limits>
#include <utility>

// Keeps a short list of rectangles that together cover everything added within the bounds. Add
// clips the newcomer, drops whatever is already covered, and when the list is full trades
// precision for space by merging into bounding boxes. Right and bottom edges are exclusive
// throughout, and an empty rectangle counts as contained in any other.
bool PixelRect::Contains(const PixelRect& other) const {
    if (other.Empty()) return true;
    return !Empty() && other.x >= x && other.y >= y && other.Right() <= Right() && other.Bottom() <= Bottom();
}

PixelRect PixelRect::Corners(int x1, int y1, int x2, int y2) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    // Both corners are included, hence the + 1: columns 3 to 5 give a width of 3.
    return PixelRect{x1, y1, x2 - x1 + 1, y2 - y1 + 1};
}

PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.Right(), b.Right()), bottom = std::min(a.Bottom(), b.Bottom());
    // Rectangles that merely touch share no pixel and give the empty rectangle.
    if (right <= left || bottom <= top) return PixelRect{};
    return PixelRect{left, top, right - left, bottom - top};
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    // An empty rectangle's position must not stretch the box.
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.Right(), b.Right()), bottom = std::max(a.Bottom(), b.Bottom());
    return PixelRect{left, top, right - left, bottom - top};
}

void DamageRegion::RemoveAt(std::size_t index) {
    // The last rectangle fills the gap, so list order is not kept.
    rects_[index] = rects_[count_ - 1];
    --count_;
}

void DamageRegion::Add(const PixelRect& rect) {
    PixelRect added = Intersection(rect, bounds_);
    if (added.Empty()) return;
    // Runs at most twice: a merge frees a slot, so the second pass returns.
    for (;;) {
        for (std::size_t i = 0; i < count_; ++i)
            if (rects_[i].Contains(added)) return;
        // Backwards, because RemoveAt moves the last entry into slot i, and that entry has already
        // been checked.
        for (std::size_t i = count_; i-- > 0;)
            if (added.Contains(rects_[i])) RemoveAt(i);
        if (count_ < MaxRects) {
            rects_[count_++] = added;
            return;
        }
        // Full: merge with the neighbour that costs the fewest extra pixels,
        // then place the merged rectangle as a new one (it may swallow others).
        std::size_t best = 0;
        long long bestGrowth = std::numeric_limits<long long>::max();
        for (std::size_t i = 0; i < count_; ++i) {
            // Negative when they overlap enough: two 10x10 squares 5 columns apart give 150 - 100
            // - 100 = -50.
            const long long growth = Union(rects_[i], added).Area() - rects_[i].Area() - added.Area();
            if (growth < bestGrowth) {
                bestGrowth = growth;
                best = i;
            }
        }
        added = Union(rects_[best], added);
        RemoveAt(best);
    }
}

long long DamageRegion::Area() const {
    long long area = 0;
    for (const PixelRect& r : *this) area += r.Area();
    return area;
}
