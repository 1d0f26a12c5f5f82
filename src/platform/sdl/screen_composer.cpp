// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/screen_composer.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/pc/devices.h"
#include "platform/pc/framebuffer.h"
#include "platform/machine.h"
#include "platform/pc/palette.h"
#include "platform/pc/text_screen.h"

// Turns the machine's screen state into one composed picture and a record of what must be
// presented again. Collect compares the palette, border, mode and pointer with those of the
// previous look, then refreshes the changed parts of the picture. Damage builds up over successive
// looks until Clear, which belongs after a present. Palette changes are traced through a per-band
// index of the entries in use; Recompose marks its rows stale, and ScanRow rebuilds them when a
// colour next changes.
bool PointerLook::operator==(const PointerLook& other) const {
    if (!visible && !other.visible) return true;  // nothing on the screen either way
    return visible == other.visible && x == other.x && y == other.y && shape.hotX == other.shape.hotX &&
           shape.hotY == other.shape.hotY && shape.screenMask == other.shape.screenMask &&
           shape.cursorMask == other.shape.cursorMask;
}

// The frame and its damage are passed as pointers to the live ones, so Collect reads current
// pixels and its clearing acts on the frame's own list.
ScreenSources MachineScreen() {
    ScreenSources sources;
    sources.textMode = !InGraphicsMode();
    sources.frame = Frame::Pixels();
    sources.frameDamage = &Frame::Damage();
    sources.textRevision = TextScreen::Revision();
    sources.palette = CurrentPalette();
    sources.border = BorderColour();
    const MouseDriver& mouse = TheMouse();
    sources.pointer = PointerLook{mouse.Visible(), mouse.X(), mouse.Y(), mouse.Shape()};
    return sources;
}

namespace {

constexpr int Bands = ScreenWidth / BandColumns;
static_assert(Bands * BandColumns == ScreenWidth && Bands <= 64, "a row's bands are the bits of a word");

// A bit for each band of a row whose entries meet `entries`.
std::uint64_t BandsHolding(const std::uint16_t* bands, unsigned entries) {
    std::uint64_t holding = 0;
    int band = 0;
#if defined(__SSE2__)
    // Eight bands at a time: a polled drag recolours every row at every present.
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(entries));
    for (; band + 8 <= Bands; band += 8) {
        const __m128i held = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bands + band)), wanted);
        const __m128i none = _mm_cmpeq_epi16(held, _mm_setzero_si128());
        // The compare marks bands that hold none of the entries, so the mask is inverted. Packing
        // the same register twice repeats the eight answers, and 0xFF keeps one copy.
        const auto bits = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(none, none))) & 0xFFu;
        holding |= std::uint64_t{bits} << band;
    }
#endif
    // Takes the bands left over from the groups of eight, or all of them without SSE2.
    for (; band < Bands; ++band)
        if ((bands[band] & entries) != 0) holding |= std::uint64_t{1} << band;
    return holding;
}

}  // namespace

// Rows start stale, so the zeroed band entries are never used before a scan.
ScreenComposer::ScreenComposer()
    : picture_(static_cast<std::size_t>(ScreenWidth) * ScreenHeight),
      bandEntries_(static_cast<std::size_t>(ScreenHeight) * Bands),
      rowStale_(static_cast<std::size_t>(ScreenHeight), 1),
      damage_(ScreenWidth, ScreenHeight),
      recoloured_(ScreenWidth, ScreenHeight),
      recolourBands_(static_cast<std::size_t>(ScreenHeight)) {}

int ScreenComposer::Width() const { return ScreenWidth; }
int ScreenComposer::Height() const { return textMode_ ? TextScreen::PixelHeight : ScreenHeight; }

// Affects presenting alone; the picture itself is not composed again.
void ScreenComposer::MarkAll() {
    damage_.AddAll();
    surroundDamaged_ = true;
}

void ScreenComposer::Clear() {
    damage_.Clear();
    // Rows with band bits set always lie in recoloured_, so only those need zeroing, and it must
    // happen before the list is cleared.
    for (const PixelRect& rows : recoloured_)
        std::fill_n(recolourBands_.begin() + rows.y, rows.h, std::uint64_t{0});
    recoloured_.Clear();
    surroundDamaged_ = false;
    borderDamaged_ = false;
}

void ScreenComposer::Recompose(const ScreenSources& sources, const PixelRect& rect) {
    for (int y = rect.y; y < rect.Bottom(); ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * ScreenWidth + static_cast<std::size_t>(rect.x);
        std::copy_n(sources.frame + at, rect.w, picture_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // The copy above has wiped the old pointer from this rectangle. pointer_ must already be the
    // new look.
    if (pointer_.visible) DrawPointer(pointer_.shape, pointer_.x, pointer_.y, picture_.data(), rect);
    // Staleness is kept per row, so even a narrow rectangle makes its full rows due for a scan.
    std::fill_n(rowStale_.begin() + rect.y, rect.h, std::uint8_t{1});
}

void ScreenComposer::ScanRow(int y) {
    // A table rather than a shift: the shift by a variable is the slower step.
    static constexpr std::array<std::uint16_t, 16> Bit = [] {
        std::array<std::uint16_t, 16> bits{};
        for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<std::uint16_t>(1u << i);
        return bits;
    }();
    const std::uint8_t* row = picture_.data() + static_cast<std::size_t>(y) * ScreenWidth;
    std::uint16_t* bands = bandEntries_.data() + static_cast<std::size_t>(y) * Bands;
    for (int band = 0; band < Bands; ++band, row += BandColumns) {
        // Four sets in turn, so that no step waits on the one before.
        std::array<unsigned, 4> held{};
        for (int x = 0; x < BandColumns; x += 4)
            for (int i = 0; i < 4; ++i)
                held[static_cast<std::size_t>(i)] |= Bit[static_cast<std::size_t>(row[x + i] & 15)];
        // A band holding only indices 1 and 4 gives 0x12. The loop above steps by four, so
        // BandColumns must be a multiple of four.
        bands[band] = static_cast<std::uint16_t>(held[0] | held[1] | held[2] | held[3]);
    }
    rowStale_[static_cast<std::size_t>(y)] = 0;
}

void ScreenComposer::AddBandsHolding(unsigned entries) {
    // Marks the bands of row y that hold one; whether there were any.
    const auto mark = [&](int y) {
        if (rowStale_[static_cast<std::size_t>(y)] != 0) ScanRow(y);
        const std::uint64_t holding =
            BandsHolding(bandEntries_.data() + static_cast<std::size_t>(y) * Bands, entries);
        // Merged rather than assigned, because bits from an earlier look may still await
        // presenting.
        recolourBands_[static_cast<std::size_t>(y)] |= holding;
        return holding != 0;
    };
    // Each run of neighbouring rows that hold one becomes one rectangle to push.
    const int height = Height();
    for (int y = 0; y < height; ++y) {
        if (!mark(y)) continue;
        const int top = y;
        while (y + 1 < height && mark(y + 1)) ++y;
        // If rows 10 to 12 hold an entry, y stops at 12 and the rectangle is 3 rows high from row
        // 10.
        recoloured_.Add(PixelRect{0, top, ScreenWidth, y + 1 - top});
    }
}

void ScreenComposer::Collect(const ScreenSources& sources) {
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const PaletteColour c = UnpackColour(sources.palette[i]);
        colours[i] = std::uint32_t(Level6To8(c.red)) << 16 | std::uint32_t(Level6To8(c.green)) << 8 |
                     std::uint32_t(Level6To8(c.blue));
    }
    const bool modeChanged = first_ || sources.textMode != textMode_;
    // Taken before colours_ and border_ change, so it catches both a new border index and a new
    // colour under the same index.
    const std::uint32_t borderBefore = BorderColour();
    unsigned recoloured = 0;
    for (std::size_t i = 0; i < colours.size(); ++i)
        if (colours[i] != colours_[i]) recoloured |= 1u << i;
    colours_ = colours;
    border_ = sources.border & 15;
    if (modeChanged) surroundDamaged_ = true;
    if (BorderColour() != borderBefore) borderDamaged_ = true;
    // A new colour shows in the pixels that hold its entry, as they are
    // before this look's drawing: what the drawing changes is marked below.
    if (modeChanged)
        damage_.AddAll();
    else if (recoloured != 0)
        AddBandsHolding(recoloured);
    // Set only after AddBandsHolding, which runs when the mode is unchanged and so takes the right
    // height from textMode_.
    textMode_ = sources.textMode;
    first_ = false;

    if (textMode_) {
        // The text screen changes only for the fatal messages: drawn whole.
        if (sources.frameDamage != nullptr) sources.frameDamage->Clear();
        if (modeChanged || sources.textRevision != textRevision_) {
            const std::vector<std::uint8_t> text = TextScreen::Render();
            std::copy(text.begin(), text.end(), picture_.begin());
            // The text picture fills just the first 400 rows of the buffer.
            std::fill_n(rowStale_.begin(), TextScreen::PixelHeight, std::uint8_t{1});
            textRevision_ = sources.textRevision;
            damage_.Add(PixelRect{0, 0, TextScreen::PixelWidth, TextScreen::PixelHeight});
        }
        // The text picture has no pointer in it, so the next graphics look compares against none.
        pointer_ = PointerLook{};
        return;
    }

    // Kept apart from damage_, which may still hold rectangles of earlier looks that are already
    // composed.
    DamageRegion changed(ScreenWidth, ScreenHeight);
    // After a mode change the buffer holds the other mode's picture, or nothing yet, so all of it
    // is copied.
    if (modeChanged) changed.AddAll();
    if (sources.frameDamage != nullptr) {
        for (const PixelRect& rect : *sources.frameDamage) changed.Add(rect);
        sources.frameDamage->Clear();
    }
    const PointerLook& pointer = sources.pointer;
    if (!(pointer == pointer_)) {
        // Where it was and where it is now: two small rectangles.
        if (pointer_.visible) changed.Add(PointerRect(pointer_.shape, pointer_.x, pointer_.y));
        if (pointer.visible) changed.Add(PointerRect(pointer.shape, pointer.x, pointer.y));
    }
    // Follows the marking of the old position and precedes Recompose, which draws from pointer_.
    pointer_ = pointer;
    for (const PixelRect& rect : changed) {
        Recompose(sources, rect);
        damage_.Add(rect);
    }
}
