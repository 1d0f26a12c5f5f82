// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/web_presenter.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/pc/devices.h"
#include "platform/pc/framebuffer.h"
#include "platform/machine.h"
#include "platform/pc/palette.h"
#include "platform/pc/text_screen.h"

extern "C" {
// glue.js
void drmvl_js_present(const std::uint8_t* rgba, const std::uint8_t* inverted, int invertedWhole,
                      const std::int32_t* rects, int count, int width, int height);
// Both arrays hold 16 x 16 pixels row by row: four bytes a pixel in `rgba`, one in `inverts`. A
// pixel marked 1 in `inverts` is fully transparent in `rgba`.
void drmvl_js_pointer_shape(const std::uint8_t* rgba, const std::uint8_t* inverts);
void drmvl_js_pointer(int left, int top, int visible);
}

namespace {

// In seconds, so the `now` handed to PresentIfDue and SecondsUntilDue must be in seconds too.
constexpr double RefreshInterval = 1.0 / 60;

std::array<std::array<std::uint8_t, 4>, 16> RgbaPalette() {
    std::array<std::array<std::uint8_t, 4>, 16> rgba{};
    const auto& packed = CurrentPalette();
    for (int i = 0; i < 16; ++i) {
        const PaletteColour c = UnpackColour(packed[static_cast<std::size_t>(i)]);
        rgba[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(Level6To8(c.red)),
                                             static_cast<std::uint8_t>(Level6To8(c.green)),
                                             static_cast<std::uint8_t>(Level6To8(c.blue)), 255};
    }
    return rgba;
}

// Whether the shape has pixels that invert the screen beneath.
bool Inverts(const PointerShape& shape) {
    // A pixel inverts when its bit is set in both masks: the first keeps the screen, the second
    // flips it.
    for (int row = 0; row < 16; ++row)
        if ((shape.screenMask[static_cast<std::size_t>(row)] & shape.cursorMask[static_cast<std::size_t>(row)]) != 0)
            return true;
    return false;
}

}  // namespace

// PresentScreen indexes these buffers by the size it is given without a check, so both the frame
// and the text screen must fit in ScreenWidth x ScreenHeight pixels.
WebPresenter::WebPresenter()
    : shown_(ScreenWidth * ScreenHeight), rgba_(ScreenWidth * ScreenHeight * 4),
      inverted_(ScreenWidth * ScreenHeight * 4) {}

bool WebPresenter::Dirty() const {
    return dirty_ || Frame::Revision() != frameRevision_ || PaletteRevision() != paletteRevision_ ||
           TheMouse().Revision() != pointerRevision_ || TextScreen::Revision() != textRevision_;
}

double WebPresenter::SecondsUntilDue(double now) const {
    // Nothing is waiting to be shown, so the wait is as good as endless. When dirty, a present at
    // 2.000 s asked about at 2.010 s gives about 0.0067 s.
    if (!Dirty()) return 1e9;
    return std::max(0.0, lastPresent_ + RefreshInterval - now);
}

bool WebPresenter::PresentIfDue(double now) {
    if (!Dirty() || now < lastPresent_ + RefreshInterval) return false;
    Present();
    lastPresent_ = now;
    return true;
}

void WebPresenter::Present() {
    // Compared before the revisions are stored below; afterwards they would be equal. A palette
    // change alters no index, so comparing pixels would find nothing and the whole screen has to
    // be sent.
    const bool paletteMoved = PaletteRevision() != paletteRevision_;
    const bool whole = dirty_ || paletteMoved;
    const bool screenMoved = whole || Frame::Revision() != frameRevision_ || TextScreen::Revision() != textRevision_;
    frameRevision_ = Frame::Revision();
    paletteRevision_ = PaletteRevision();
    pointerRevision_ = TheMouse().Revision();
    textRevision_ = TextScreen::Revision();
    dirty_ = false;
    if (InGraphicsMode()) {
        // A shape that begins to invert needs the inverted copy even when the screen stands still.
        // When it stops, the copy stays valid until the screen next changes, and PresentScreen
        // drops it then.
        const bool invert = Inverts(TheMouse().Shape());
        if (screenMoved || (invert && !invertedShown_))
            PresentScreen(Frame::Pixels(), ScreenWidth, ScreenHeight, whole, invert);
        PresentPointer();
    } else {
        if (screenMoved) {
            const std::vector<std::uint8_t> text = TextScreen::Render();
            PresentScreen(text.data(), TextScreen::PixelWidth, TextScreen::PixelHeight, whole, false);
        }
        if (pointerVisible_ != 0) drmvl_js_pointer(0, 0, 0);
        pointerVisible_ = 0;
    }
}

// Sends the bands of rows that differ from what the canvas shows, each
// narrowed to the columns that changed in it.
void WebPresenter::PresentScreen(const std::uint8_t* indices, int width, int height, bool whole, bool invert) {
    // Row offsets in shown_ depend on the width, so after a change of size the old contents can't
    // be compared row by row.
    whole = whole || width != shownWidth_ || height != shownHeight_;
    shownWidth_ = width;
    shownHeight_ = height;
    rects_.clear();
    if (whole) {
        rects_.push_back(Rect{0, 0, width, height});
    } else {
        // Rows that differ are joined into a band until an equal row ends it. Say row 10 changed
        // in columns 5 to 9, row 11 in 3 to 6 and row 12 in 7: the band becomes {3, 10, 7, 3}.
        int y = 0;
        while (y < height) {
            const auto row = [&](int r) { return static_cast<std::size_t>(r) * static_cast<std::size_t>(width); };
            if (std::memcmp(indices + row(y), shown_.data() + row(y), static_cast<std::size_t>(width)) == 0) {
                ++y;
                continue;
            }
            int left = width, right = -1, bottom = y;
            while (bottom < height) {
                const std::uint8_t* now = indices + row(bottom);
                const std::uint8_t* was = shown_.data() + row(bottom);
                int first = 0;
                while (first < width && now[first] == was[first]) ++first;
                if (first == width) break;
                // This row has a differing pixel at `first`, so the scan from the right stops
                // there at the latest.
                int last = width - 1;
                while (now[last] == was[last]) --last;
                left = std::min(left, first);
                right = std::max(right, last);
                ++bottom;
            }
            rects_.push_back(Rect{left, y, right - left + 1, bottom - y});
            y = bottom;
        }
    }
    // The inverted copy is started whole when a shape that inverts comes,
    // and then follows the screen's changes.
    const bool invertedWhole = invert && !invertedShown_;
    invertedShown_ = invert;
    if (rects_.empty() && !invertedWhole) return;
    const auto palette = RgbaPalette();
    for (const Rect& rect : rects_) {
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            const std::size_t start = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                      static_cast<std::size_t>(rect.x);
            for (std::size_t i = start; i < start + static_cast<std::size_t>(rect.width); ++i) {
                shown_[i] = indices[i];
                std::memcpy(&rgba_[i * 4], palette[indices[i] & 15].data(), 4);
                // The inverse is the complement of the 4-bit index, 1 becoming 14, looked up in
                // the palette, rather than the complement of the colour itself.
                if (invert) std::memcpy(&inverted_[i * 4], palette[(indices[i] & 15) ^ 15].data(), 4);
            }
        }
    }
    if (invertedWhole) {
        const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        for (std::size_t i = 0; i < pixels; ++i)
            std::memcpy(&inverted_[i * 4], palette[(indices[i] & 15) ^ 15].data(), 4);
    }
    // The page gets the rectangles as a flat row of 32-bit integers, four to a Rect, so the order
    // and types of Rect's fields are part of this call. `count` counts rectangles and can be 0
    // when just the inverted copy is new.
    drmvl_js_present(rgba_.data(), invert ? inverted_.data() : nullptr, invertedWhole ? 1 : 0,
                     reinterpret_cast<const std::int32_t*>(rects_.data()), static_cast<int>(rects_.size()), width,
                     height);
}

// The pointer's layers: sent again only when they look different, and
// moved only when the pointer did.
void WebPresenter::PresentPointer() {
    const MouseDriver& mouse = TheMouse();
    const int visible = mouse.Visible() ? 1 : 0;
    if (visible == 0) {
        if (pointerVisible_ != 0) drmvl_js_pointer(pointerLeft_, pointerTop_, 0);
        pointerVisible_ = 0;
        return;
    }
    const PointerShape& shape = mouse.Shape();
    const auto palette = RgbaPalette();
    std::uint8_t rgba[sizeof pointerRgba_];
    std::uint8_t inverts[sizeof pointerInverts_];
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            // Bit 15 is the leftmost pixel. Screen and cursor bits 0,0 give colour 0; 0,1 colour
            // 15; 1,0 leaves the screen as it is; 1,1 inverts it.
            const int bit = 15 - column, at = row * 16 + column;
            const bool keep = (shape.screenMask[static_cast<std::size_t>(row)] >> bit) & 1;
            const bool flip = (shape.cursorMask[static_cast<std::size_t>(row)] >> bit) & 1;
            inverts[at] = keep && flip ? 1 : 0;
            if (keep)
                std::memset(&rgba[at * 4], 0, 4);
            else
                std::memcpy(&rgba[at * 4], palette[flip ? 15 : 0].data(), 4);
        }
    }
    // pointerSent_ covers the first call: the stored arrays start as zeros, which a fully
    // transparent shape would match.
    if (!pointerSent_ || std::memcmp(rgba, pointerRgba_, sizeof rgba) != 0 ||
        std::memcmp(inverts, pointerInverts_, sizeof inverts) != 0) {
        std::memcpy(pointerRgba_, rgba, sizeof rgba);
        std::memcpy(pointerInverts_, inverts, sizeof inverts);
        pointerSent_ = true;
        drmvl_js_pointer_shape(pointerRgba_, pointerInverts_);
    }
    const int left = mouse.X() - shape.hotX, top = mouse.Y() - shape.hotY;
    if (left != pointerLeft_ || top != pointerTop_ || pointerVisible_ != 1) drmvl_js_pointer(left, top, 1);
    pointerLeft_ = left;
    pointerTop_ = top;
    pointerVisible_ = 1;
}
