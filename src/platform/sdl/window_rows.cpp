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
