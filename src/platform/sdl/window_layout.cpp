// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/window_layout.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/sdl/window_rows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// How far past its end a run's fill may write, in pixels.
constexpr int FillPast = 8;

long long CeilDiv(long long a, long long b) { return (a + b - 1) / b; }

// Whether two screen rows hold the same pixels in the columns [first, last].
bool SameColumns(const std::uint8_t* a, const std::uint8_t* b, int first, int last) {
    return std::memcmp(a + first, b + first, static_cast<std::size_t>(last - first + 1)) == 0;
}

// [at, end) in one colour: eight pixels whatever the length (most runs are
// short, and a fixed store mispredicts no branch), then four at a time, so up
// to FillPast pixels past `end` may be written.
inline void FillRun(std::uint32_t* at, const std::uint32_t* end, std::uint32_t colour) {
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(colour));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), four);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 4), four);
    for (at += 8; at < end; at += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(at), four);
#else
    std::fill_n(at, FillPast, colour);
    for (at += FillPast; at < end; ++at) *at = colour;
#endif
}

// The first window pixel whose picture pixel is `source` or beyond, along one axis.
int FirstWindowPixel(int source, int pictureSize, int windowSize) {
    return static_cast<int>(CeilDiv(static_cast<long long>(source) * windowSize, pictureSize));
}

}  // namespace

WindowLayout LayOut(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight, Scaling scaling) {
    WindowLayout layout;
    layout.windowWidth = std::max(windowWidth, 0);
    layout.windowHeight = std::max(windowHeight, 0);
    layout.pictureWidth = pictureWidth;
    layout.pictureHeight = pictureHeight;
    int width = 0, height = 0, overscan = 0;
    if (layout.windowWidth >= pictureWidth && layout.windowHeight >= pictureHeight) {
        layout.scale = std::min(layout.windowWidth / pictureWidth, layout.windowHeight / pictureHeight);
        width = pictureWidth * layout.scale;
        height = pictureHeight * layout.scale;
        overscan = OverscanPixels * layout.scale;
        if (scaling == Scaling::Fit) {
            // The framed picture's factor is `times / per`, set by the tighter side.
            const long long framedWidth = pictureWidth + 2 * OverscanPixels;
            const long long framedHeight = pictureHeight + 2 * OverscanPixels;
            long long times = layout.windowWidth, per = framedWidth;
            if (static_cast<long long>(layout.windowHeight) * framedWidth < times * framedHeight) {
                times = layout.windowHeight;
                per = framedHeight;
            }
            if (times > layout.scale * per) {
                width = static_cast<int>(pictureWidth * times / per);
                height = static_cast<int>(pictureHeight * times / per);
                overscan = static_cast<int>(OverscanPixels * times / per);
            }
        }
    } else {
        layout.scale = 0;
        // Shrunk: the larger of the two squeezes that keep the shape and fit.
        if (static_cast<long long>(layout.windowWidth) * pictureHeight <=
            static_cast<long long>(layout.windowHeight) * pictureWidth) {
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
    layout.border = Intersection(framed, PixelRect{0, 0, layout.windowWidth, layout.windowHeight});
    return layout;
}

PixelRect ToWindow(const WindowLayout& layout, const PixelRect& source) {
    const PixelRect clipped = Intersection(source, PixelRect{0, 0, layout.pictureWidth, layout.pictureHeight});
    if (clipped.Empty() || layout.picture.Empty()) return PixelRect{};
    int left = 0, right = 0, top = 0, bottom = 0;
    if (layout.Enlarged()) {
        // Every window pixel that any part of the rectangle falls in.
        const long long w = layout.picture.w, h = layout.picture.h;
        left = static_cast<int>(clipped.x * w / layout.pictureWidth);
        right = static_cast<int>(CeilDiv(clipped.Right() * w, layout.pictureWidth));
        top = static_cast<int>(clipped.y * h / layout.pictureHeight);
        bottom = static_cast<int>(CeilDiv(clipped.Bottom() * h, layout.pictureHeight));
    } else {
        // Every window pixel whose sample lies in the rectangle.
        left = FirstWindowPixel(clipped.x, layout.pictureWidth, layout.picture.w);
        right = FirstWindowPixel(clipped.Right(), layout.pictureWidth, layout.picture.w);
        top = FirstWindowPixel(clipped.y, layout.pictureHeight, layout.picture.h);
        bottom = FirstWindowPixel(clipped.Bottom(), layout.pictureHeight, layout.picture.h);
    }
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

void PictureScaler::Axis::Build(int windowSize, int pictureSize, bool enlarged) {
    const auto n = static_cast<std::size_t>(std::max(windowSize, 0));
    source.assign(n, 0);
    weight.assign(n, 0);
    flatRun.assign(n, 0);
    for (std::size_t x = 0; x < n; ++x) {
        // Window pixel x spans [x, x + 1) * pictureSize; screen pixel s spans [s, s + 1) * windowSize.
        const long long from = static_cast<long long>(x) * pictureSize;
        const long long to = from + pictureSize;
        const int first = static_cast<int>(from / windowSize);
        source[x] = first;
        if (!enlarged) continue;  // shrunk: the sample at the pixel's left edge
        const int last = static_cast<int>((to - 1) / windowSize);
        if (last == first) continue;
        const long long share = (256 * (to - static_cast<long long>(last) * windowSize) + pictureSize / 2) / pictureSize;
        if (share >= 256) source[x] = last;
        else if (share > 0) weight[x] = static_cast<std::uint16_t>(share);
    }
    for (std::size_t x = n; x-- > 0;) {
        if (weight[x] != 0) continue;
        const bool joins = x + 1 < n && weight[x + 1] == 0 && source[x + 1] == source[x];
        flatRun[x] = joins ? flatRun[x + 1] + 1 : 1;
    }
}

void PictureScaler::SetLayout(const WindowLayout& layout) {
    if (layout == layout_ && columns_.source.size() == static_cast<std::size_t>(layout.picture.w)) return;
    layout_ = layout;
    const bool enlarged = layout.Enlarged();
    columns_.Build(layout.picture.w, layout.pictureWidth, enlarged);
    rows_.Build(layout.picture.h, layout.pictureHeight, enlarged);
    // The columns tile each row: run after run, each screen column's flat
    // pixels and then the pixel it shares with the next.
    runs_.assign(static_cast<std::size_t>(std::max(layout.pictureWidth, 0)) + 1, Run{});
    int at = 0;
    for (std::size_t x = 0; x < columns_.source.size(); ++x) {
        Run& run = runs_[static_cast<std::size_t>(columns_.source[x])];
        if (run.flat == 0 && run.blend == 0) run.first = at;
        if (columns_.weight[x] == 0) ++run.flat;
        else run.blend = columns_.weight[x];
        at = static_cast<int>(x) + 1;
        // Columns shown by no window pixel (shrunk) start where the next one does.
        for (int s = columns_.source[x] + 1; x + 1 < columns_.source.size() && s < columns_.source[x + 1]; ++s)
            runs_[static_cast<std::size_t>(s)].first = at;
    }
    // The window columns each band of screen columns reaches; a band past
    // the picture's right edge, none there.
    for (int band = 0; band < 64; ++band) {
        const PixelRect shown = ToWindow(layout, PixelRect{band * BandColumns, 0, BandColumns, 1});
        bandFrom_[static_cast<std::size_t>(band)] = shown.Empty() ? layout.picture.w : shown.x - layout.picture.x;
        bandTo_[static_cast<std::size_t>(band)] = shown.Empty() ? layout.picture.w : shown.Right() - layout.picture.x;
    }
    // Room past the last pixel for the last fill's overrun.
    for (auto& row : scratch_) row.assign(static_cast<std::size_t>(std::max(layout.picture.w, 0)) + FillPast, 0);
    scratchRow_ = {-1, -1};
}

const std::uint32_t* PictureScaler::Row(int row, const std::uint8_t* picture, int left, int right,
                                        const std::array<std::uint32_t, 16>& colours) {
    const std::size_t slot = static_cast<std::size_t>(row & 1);
    std::uint32_t* out = scratch_[slot].data();
    if (scratchRow_[slot] == row) return out;
    const std::uint8_t* in = picture + static_cast<std::ptrdiff_t>(row) * layout_.pictureWidth;
    const int first = columns_.source[static_cast<std::size_t>(left)];
    const int last = columns_.source[static_cast<std::size_t>(right - 1)];
    // The colours of the screen pixels in reach, and the pixel each shares with the next.
    const int reach = std::min(last + 1, layout_.pictureWidth - 1);
    // A row like its neighbour (the inside of a box, a plain background) is its copy.
    const std::size_t other = slot ^ 1;
    const int neighbour = scratchRow_[other];
    scratchRow_[slot] = row;
    if (neighbour >= 0 && (neighbour == row - 1 || neighbour == row + 1) &&
        SameColumns(in, picture + static_cast<std::ptrdiff_t>(neighbour) * layout_.pictureWidth, first, reach)) {
        std::memcpy(out + left, scratch_[other].data() + left, static_cast<std::size_t>(right - left) * sizeof *out);
        return out;
    }
    // Run by run of one index: the window pixels between its columns are
    // all its colour (a blend of a colour with itself is that colour), and
    // only the pixel where it meets the next run is a blend. What a fill
    // writes past its run the next run's fill overwrites.
    int start = first;
    const auto runTo = [&](int end) {
        const std::uint32_t c = colours[in[start] & 15];
        const Run& tail = runs_[static_cast<std::size_t>(end)];
        std::uint32_t* stop = out + tail.first + tail.flat;
        FillRun(out + runs_[static_cast<std::size_t>(start)].first, stop, c);
        if (tail.blend != 0) *stop = BlendPixels(c, colours[in[end + 1] & 15], tail.blend);
        start = end + 1;
    };
    int x = first;
#if defined(__SSE2__)
    // Sixteen columns at a time, a bit for each that differs from the next.
    for (; x + 16 <= last; x += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x + 1));
        unsigned ends = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, next))) & 0xFFFFu;
        for (; ends != 0; ends &= ends - 1) runTo(x + __builtin_ctz(ends));
    }
#endif
    for (; x < last; ++x)
        if (in[x] != in[x + 1]) runTo(x);
    runTo(last);
    return out;
}

namespace {

// The four window pixels of two neighbouring screen pixels at scale 2, for
// each pair of palette indices (the first in the low four bits).
struct PairTable {
    std::array<std::array<std::uint32_t, 4>, 256> pixels;
    explicit PairTable(const std::array<std::uint32_t, 16>& colours) {
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const std::uint32_t a = colours[i & 15], b = colours[i >> 4];
            pixels[i] = {a, a, b, b};
        }
    }
};

// A screen row's pixels, each `step` window pixels wide, into a scratch row.
void WholeStepRow(const std::uint8_t* in, int count, int step, const std::array<std::uint32_t, 16>& colours,
                  const PairTable* pairs, std::uint32_t* out) {
    int i = 0;
    if (step == 2) {
        for (; i + 2 <= count; i += 2, out += 4)
            std::memcpy(out, pairs->pixels[static_cast<std::size_t>((in[i] & 15) | (in[i + 1] & 15) << 4)].data(),
                        4 * sizeof *out);
    }
    for (; i < count; ++i, out += step) std::fill_n(out, step, colours[in[i] & 15]);
}

}  // namespace

template <typename Write>
void PictureScaler::ForEachSpan(std::uint64_t bands, int left, int right, const std::uint32_t* lines,
                                Write write) const {
    // Out to whole cache lines of the window row `lines`: a line written in
    // part is read in from memory first.
    const auto widen = [&](int& from, int& to) {
        const auto past = [&](int x) {
            return static_cast<int>(reinterpret_cast<std::uintptr_t>(lines + x) / sizeof *lines % LinePixels);
        };
        from = std::max(left, from - past(from));
        constexpr int Line = static_cast<int>(LinePixels);
        to = std::min(right, to + (Line - past(to)) % Line);
    };
    int pendingFrom = 0, pendingTo = 0;
    while (bands != 0) {
        const int first = __builtin_ctzll(bands);
        const std::uint64_t from = bands >> first;
        const int count = ~from == 0 ? 64 - first : __builtin_ctzll(~from);
        const int end = first + count;
        bands = end >= 64 ? 0 : bands & (~std::uint64_t{0} << end);
        int l = std::max(left, bandFrom_[static_cast<std::size_t>(first)]);
        int r = std::min(right, bandTo_[static_cast<std::size_t>(end - 1)]);
        if (l >= r) continue;
        widen(l, r);
        if (l <= pendingTo && pendingFrom < pendingTo) {
            pendingTo = std::max(pendingTo, r);  // spans that now meet are written as one
            continue;
        }
        if (pendingFrom < pendingTo) write(pendingFrom, pendingTo);
        pendingFrom = l;
        pendingTo = r;
    }
    if (pendingFrom < pendingTo) write(pendingFrom, pendingTo);
}

void PictureScaler::Convert(const std::uint8_t* picture, const PixelRect& source,
                            const std::array<std::uint32_t, 16>& colours, std::uint32_t* window,
                            int windowPitchPixels, const std::uint64_t* bands) {
    const PixelRect target = ToWindow(layout_, source);
    if (target.Empty()) return;
    scratchRow_ = {-1, -1};  // each rectangle has columns of its own
    const int left = target.x - layout_.picture.x;
    const int right = target.Right() - layout_.picture.x;
    // The bands a screen row's window pixels show; without bands, all.
    const auto marked = [&](int row) {
        return bands == nullptr ? ~std::uint64_t{0} : bands[static_cast<std::size_t>(row)];
    };
    const auto windowRow = [&](int y) {
        return window + static_cast<std::ptrdiff_t>(y) * windowPitchPixels + layout_.picture.x;
    };
    const int step = layout_.scale;
    if (step >= 1 && layout_.picture.w == layout_.pictureWidth * step &&
        layout_.picture.h == layout_.pictureHeight * step) {
        // Whole steps: the rows looked up in registers where the processor
        // can; otherwise each screen row is converted once into a scratch
        // row, then streamed into each window row of its block.
        std::optional<PairTable> pairs;  // built only if a scale-2 row takes the scratch row
        std::uint32_t* converted = scratch_[0].data();
        // A window row's spans follow its place in a cache line: the next row
        // of a block reuses the scratch row only where they fall alike.
        int previous = -1;
        std::size_t previousLine = 0;
        for (int y = target.y; y < target.Bottom(); ++y) {
            const int row = rows_.source[static_cast<std::size_t>(y - layout_.picture.y)];
            std::uint32_t* out = windowRow(y);
            const std::uint8_t* in = picture + static_cast<std::ptrdiff_t>(row) * layout_.pictureWidth;
            const std::size_t line = reinterpret_cast<std::uintptr_t>(out) / sizeof *out % LinePixels;
            const bool convertedAlike = row == previous && line == previousLine;
            ForEachSpan(marked(row), left, right, out, [&](int from, int to) {
                if (StepsToWindow(out, in, layout_.pictureWidth, from, to, step, colours)) return;
                if (!convertedAlike) {
                    // The screen pixels the span shows, whole (widened to lines, it may start inside one).
                    const int first = from / step * step, end = std::min(right, (to + step - 1) / step * step);
                    if (step == 2 && !pairs) pairs.emplace(colours);
                    WholeStepRow(in + first / step, (end - first) / step, step, colours, pairs ? &*pairs : nullptr,
                                 converted + first);
                }
                CopyToWindow(out + from, converted + from, static_cast<std::size_t>(to - from));
            });
            previous = row;
            previousLine = line;
        }
        FinishRows();
        return;
    }
    for (int y = target.y; y < target.Bottom(); ++y) {
        const auto r = static_cast<std::size_t>(y - layout_.picture.y);
        const int row = rows_.source[r];
        const std::uint32_t weight = rows_.weight[r];
        // A row blending two screen rows shows the bands of both.
        const std::uint64_t shown = marked(row) | (weight != 0 ? marked(row + 1) : 0);
        if (shown == 0) continue;
        std::uint32_t* out = windowRow(y);
        const std::uint32_t* upper = Row(row, picture, left, right, colours);
        const std::uint32_t* lower = nullptr;
        if (weight != 0) {
            const std::uint8_t* in = picture + static_cast<std::ptrdiff_t>(row) * layout_.pictureWidth;
            const int first = columns_.source[static_cast<std::size_t>(left)];
            const int reach =
                std::min(columns_.source[static_cast<std::size_t>(right - 1)] + 1, layout_.pictureWidth - 1);
            // A blend of two equal rows is either.
            if (!SameColumns(in, in + layout_.pictureWidth, first, reach))
                lower = Row(row + 1, picture, left, right, colours);
        }
        ForEachSpan(shown, left, right, out, [&](int from, int to) {
            const auto width = static_cast<std::size_t>(to - from);
            if (lower == nullptr) CopyToWindow(out + from, upper + from, width);
            else BlendRows(upper + from, lower + from, weight, out + from, width);
        });
    }
    FinishRows();  // the streamed rows reach memory before the window system reads them
}

void ConvertToWindow(const WindowLayout& layout, const std::uint8_t* picture, const PixelRect& source,
                     const std::array<std::uint32_t, 16>& colours, std::uint32_t* window, int windowPitchPixels) {
    PictureScaler scaler;
    scaler.SetLayout(layout);
    scaler.Convert(picture, source, colours, window, windowPitchPixels);
}

// Nothing is clipped here: the rectangle must lie inside the window.
void FillWindow(const PixelRect& rect, std::uint32_t colour, std::uint32_t* window, int windowPitchPixels) {
    for (int y = rect.y; y < rect.Bottom(); ++y)
        std::fill_n(window + static_cast<std::ptrdiff_t>(y) * windowPitchPixels + rect.x, rect.w, colour);
}
