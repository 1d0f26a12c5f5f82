// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/window_rows.h"

#include <algorithm>
#include <cstring>

#include "platform/sdl/window_layout.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define WIDE_ROW_STORES 1
#endif
#endif

namespace {

// How many pixels from `at` to the next line.
std::size_t LineHead(const std::uint32_t* at) {
    return (LinePixels - reinterpret_cast<std::uintptr_t>(at) / sizeof *at % LinePixels) % LinePixels;
}

#if defined(WIDE_ROW_STORES)
bool wideStores = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
bool haveWideStores = wideStores;

// Whole lines from a line-aligned `out`: `count` a multiple of LinePixels.
__attribute__((target("avx2"))) void StreamLinesWide(std::uint32_t* out, const std::uint32_t* in,
                                                     std::size_t count) {
    for (std::size_t x = 0; x < count; x += 8)
        _mm256_stream_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x)));
}

// Sixteen pixels of two rows mixed; `keep` and `take` the weights, a lane each.
// (A lambda would not take the function's instruction set.)
__attribute__((target("avx2"))) inline __m256i MixWide(__m256i a, __m256i b, __m256i keep, __m256i take) {
    const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(128);
    // Unpacking and packing both work within each half, so the order holds.
    const __m256i low = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), keep),
                                          _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), take)),
                         half),
        8);
    const __m256i high = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), keep),
                                          _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), take)),
                         half),
        8);
    return _mm256_packus_epi16(low, high);
}

__attribute__((target("avx2"))) void BlendLinesWide(const std::uint32_t* upper, const std::uint32_t* lower,
                                                    std::uint32_t weight, std::uint32_t* out, std::size_t count) {
    const __m256i keep = _mm256_set1_epi16(static_cast<short>(256 - weight));
    const __m256i take = _mm256_set1_epi16(static_cast<short>(weight));
    for (std::size_t x = 0; x < count; x += LinePixels) {
        const auto* u = reinterpret_cast<const __m256i*>(upper + x);
        const auto* l = reinterpret_cast<const __m256i*>(lower + x);
        auto* o = reinterpret_cast<__m256i*>(out + x);
        const __m256i a0 = _mm256_loadu_si256(u), a1 = _mm256_loadu_si256(u + 1);
        const __m256i b0 = _mm256_loadu_si256(l), b1 = _mm256_loadu_si256(l + 1);
        const __m256i differ = _mm256_or_si256(_mm256_xor_si256(a0, b0), _mm256_xor_si256(a1, b1));
        if (_mm256_testz_si256(differ, differ) != 0) {
            _mm256_stream_si256(o, a0);
            _mm256_stream_si256(o + 1, a1);
        } else {
            _mm256_stream_si256(o, MixWide(a0, b0, keep, take));
            _mm256_stream_si256(o + 1, MixWide(a1, b1, keep, take));
        }
    }
}

// Eight screen pixels' colours: the palette's two halves in two registers,
// each index choosing within both and its fourth bit between them.
__attribute__((target("avx2"))) inline __m256i LookUpWide(const std::uint8_t* in, __m256i low, __m256i high) {
    const __m256i index = _mm256_and_si256(
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in))), _mm256_set1_epi32(15));
    const __m256 fromHigh = _mm256_castsi256_ps(_mm256_slli_epi32(index, 28));
    return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(_mm256_permutevar8x32_epi32(low, index)),
                                                _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(high, index)),
                                                fromHigh));
}

// For each whole step and each place of a line's start within a screen
// pixel, which of eight looked-up screen pixels each of the line's window
// pixels shows.
using LineSources = std::array<std::array<std::int32_t, LinePixels>, MaxRegisterStep>;
alignas(32) constexpr std::array<LineSources, MaxRegisterStep + 1> LinePixelSources = [] {
    std::array<LineSources, MaxRegisterStep + 1> table{};
    for (int step = 1; step <= MaxRegisterStep; ++step)
        for (int phase = 0; phase < step; ++phase)
            for (int k = 0; k < static_cast<int>(LinePixels); ++k)
                table[static_cast<std::size_t>(step)][static_cast<std::size_t>(phase)][static_cast<std::size_t>(k)] =
                    (phase + k) / step;
    return table;
}();

// Whole lines of a row at whole step `step`, from window pixel `at` of the
// picture's row (its first line's start) to `count` more, a multiple of
// LinePixels; `in` the screen row, of `width` pixels. Returns the window
// pixels written: where a line would read past the row, it stops.
__attribute__((target("avx2"))) int StepLinesWide(std::uint32_t* out, const std::uint8_t* in, int width, int at,
                                                  int count, int step, const std::array<std::uint32_t, 16>& colours) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colours.data()));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colours.data() + 8));
    constexpr int Line = static_cast<int>(LinePixels);
    int done = 0;
    if (step == 1) {
        for (; done < count && at + done + Line <= width; done += Line) {
            _mm256_stream_si256(reinterpret_cast<__m256i*>(out + done), LookUpWide(in + at + done, low, high));
            _mm256_stream_si256(reinterpret_cast<__m256i*>(out + done + 8), LookUpWide(in + at + done + 8, low, high));
        }
        return done;
    }
    const auto& shows = LinePixelSources[static_cast<std::size_t>(step)];
    // The screen pixel each line starts in, and the line's place in it, kept
    // by adding (a division a line costs as much as the line's stores).
    int pixel = at / step, phase = at % step;
    const int across = Line / step, rest = Line % step;
    for (; done < count && pixel + 8 <= width; done += Line) {
        const std::int32_t* show = shows[static_cast<std::size_t>(phase)].data();
        const __m256i eight = LookUpWide(in + pixel, low, high);
        pixel += across;
        phase += rest;
        if (phase >= step) {
            phase -= step;
            ++pixel;
        }
        _mm256_stream_si256(reinterpret_cast<__m256i*>(out + done),
                            _mm256_permutevar8x32_epi32(eight, _mm256_load_si256(reinterpret_cast<const __m256i*>(show))));
        _mm256_stream_si256(
            reinterpret_cast<__m256i*>(out + done + 8),
            _mm256_permutevar8x32_epi32(eight, _mm256_load_si256(reinterpret_cast<const __m256i*>(show + 8))));
    }
    return done;
}
#endif

#if defined(__SSE2__)
void StreamLines(std::uint32_t* out, const std::uint32_t* in, std::size_t count) {
#if defined(WIDE_ROW_STORES)
    if (wideStores) return StreamLinesWide(out, in, count);
#endif
    for (std::size_t x = 0; x < count; x += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + x), _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x)));
}

void BlendLines(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t weight, std::uint32_t* out,
                std::size_t count) {
#if defined(WIDE_ROW_STORES)
    if (wideStores) return BlendLinesWide(upper, lower, weight, out, count);
#endif
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep = _mm_set1_epi16(static_cast<short>(256 - weight));
    const __m128i take = _mm_set1_epi16(static_cast<short>(weight));
    const __m128i half = _mm_set1_epi16(128);
    const auto mix = [&](__m128i a, __m128i b) {
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, take));
        return _mm_srli_epi16(_mm_add_epi16(sum, half), 8);
    };
    const auto blend = [&](__m128i a, __m128i b) {
        const __m128i low = mix(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
        const __m128i high = mix(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
        return _mm_packus_epi16(low, high);
    };
    // Two neighbouring rows mostly differ in a few places: a line of pixels
    // the same in both is copied (a pixel blended with itself is that pixel).
    for (std::size_t x = 0; x < count; x += LinePixels) {
        const auto* u = reinterpret_cast<const __m128i*>(upper + x);
        const auto* l = reinterpret_cast<const __m128i*>(lower + x);
        auto* o = reinterpret_cast<__m128i*>(out + x);
        const __m128i a0 = _mm_loadu_si128(u), a1 = _mm_loadu_si128(u + 1);
        const __m128i a2 = _mm_loadu_si128(u + 2), a3 = _mm_loadu_si128(u + 3);
        const __m128i b0 = _mm_loadu_si128(l), b1 = _mm_loadu_si128(l + 1);
        const __m128i b2 = _mm_loadu_si128(l + 2), b3 = _mm_loadu_si128(l + 3);
        const __m128i differ = _mm_or_si128(_mm_or_si128(_mm_xor_si128(a0, b0), _mm_xor_si128(a1, b1)),
                                            _mm_or_si128(_mm_xor_si128(a2, b2), _mm_xor_si128(a3, b3)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(differ, zero)) == 0xFFFF) {
            _mm_stream_si128(o, a0);
            _mm_stream_si128(o + 1, a1);
            _mm_stream_si128(o + 2, a2);
            _mm_stream_si128(o + 3, a3);
        } else {
            _mm_stream_si128(o, blend(a0, b0));
            _mm_stream_si128(o + 1, blend(a1, b1));
            _mm_stream_si128(o + 2, blend(a2, b2));
            _mm_stream_si128(o + 3, blend(a3, b3));
        }
    }
}
#endif

}  // namespace

void CopyToWindow(std::uint32_t* out, const std::uint32_t* in, std::size_t width) {
#if defined(__SSE2__)
    // Whole cache lines streamed; the partial lines at the ends stored as usual
    // (a line written both ways is slow).
    const std::size_t head = std::min(width, LineHead(out)), lines = (width - head) / LinePixels * LinePixels;
    std::memcpy(out, in, head * sizeof *out);
    StreamLines(out + head, in + head, lines);
    std::memcpy(out + head + lines, in + head + lines, (width - head - lines) * sizeof *out);
#else
    std::memcpy(out, in, width * sizeof *out);
#endif
}

void BlendRows(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t weight, std::uint32_t* out,
               std::size_t width) {
    std::size_t x = 0;
#if defined(__SSE2__)
    // Streamed as CopyToWindow's rows are, whole cache lines.
    const std::size_t head = std::min(width, LineHead(out)), lines = (width - head) / LinePixels * LinePixels;
    for (; x < head; ++x) out[x] = BlendPixels(upper[x], lower[x], weight);
    BlendLines(upper + x, lower + x, weight, out + x, lines);
    x += lines;
#endif
    for (; x + 2 <= width; x += 2) {
        std::uint64_t a = 0, b = 0;
        std::memcpy(&a, upper + x, sizeof a);
        std::memcpy(&b, lower + x, sizeof b);
        const std::uint64_t mixed = BlendPixelPairs(a, b, weight);
        std::memcpy(out + x, &mixed, sizeof mixed);
    }
    if (x < width) out[x] = BlendPixels(upper[x], lower[x], weight);
}

bool StepsToWindow(std::uint32_t* out, const std::uint8_t* in, int width, int from, int to, int step,
                   const std::array<std::uint32_t, 16>& colours) {
#if defined(WIDE_ROW_STORES)
    if (!wideStores || step < 1 || step > MaxRegisterStep) return false;
    if (to <= from) return true;
    const auto head = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(to - from), LineHead(out + from)));
    const int lines = (to - from - head) / static_cast<int>(LinePixels) * static_cast<int>(LinePixels);
    // At scale 2 a line starting inside a screen pixel shows nine of them,
    // one more than a lookup gives.
    if (step == 2 && lines > 0 && (from + head) % 2 != 0) return false;
    // The partial lines at the ends, screen pixel by screen pixel.
    const auto plain = [&](int x, int end) {
        for (int pixel = x / step, left = step - x % step; x < end; ++pixel, left = step) {
            const std::uint32_t colour = colours[in[pixel] & 15];
            for (; left > 0 && x < end; --left) out[x++] = colour;
        }
    };
    plain(from, from + head);
    const int streamed = StepLinesWide(out + from + head, in, width, from + head, lines, step, colours);
    plain(from + head + streamed, to);
    return true;
#else
    (void)out, (void)in, (void)width, (void)from, (void)to, (void)step, (void)colours;
    return false;
#endif
}

void FinishRows() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

void UseWideRowStores(bool wide) {
#if defined(WIDE_ROW_STORES)
    wideStores = wide && haveWideStores;
#else
    (void)wide;
#endif
}
