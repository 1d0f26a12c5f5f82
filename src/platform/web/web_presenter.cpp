/*
 * Turns the game's colour indices into RGBA and hands the page only what changed. Present compares
 * the revision counters of the frame, text screen, palette and mouse with those it saw last, then
 * sends the screen through PresentScreen and the pointer as a layer of its own. PresentIfDue is
 * the paced way in, at most once per RefreshInterval, while Present itself ignores the clock.
 * shown_ keeps the indices last sent and is the baseline for the next comparison, so it must
 * change together with rgba_ and with what the page is given.
 */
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
void drmvl_js_present(const std::uint8_t* rgba, const std::int32_t* rects, int count, int width, int height);
void drmvl_js_pointer(const std::uint8_t* rgba, int left, int top, int visible);
}

namespace {

constexpr double RefreshInterval = 1.0 / 60;

// Alpha is 255 throughout, so a palette colour is opaque; only PresentPointer writes clear pixels.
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

}  // namespace

WebPresenter::WebPresenter()
    : shown_(ScreenWidth * ScreenHeight), rgba_(ScreenWidth * ScreenHeight * 4), composed_(ScreenWidth * ScreenHeight) {}

bool WebPresenter::Dirty() const {
    return dirty_ || Frame::Revision() != frameRevision_ || PaletteRevision() != paletteRevision_ ||
           TheMouse().Revision() != pointerRevision_ || TextScreen::Revision() != textRevision_;
}

// With nothing to show the wait is 1e9 seconds, in effect no deadline. Otherwise a present at
// 2.000 asked about at 2.010 leaves about 0.007, and an overdue one gives 0.
double WebPresenter::SecondsUntilDue(double now) const {
    if (!Dirty()) return 1e9;
    return std::max(0.0, lastPresent_ + RefreshInterval - now);
}

bool WebPresenter::PresentIfDue(double now) {
    if (!Dirty() || now < lastPresent_ + RefreshInterval) return false;
    Present();
    // Only this path moves the pacing clock; a direct call to Present leaves it alone.
    lastPresent_ = now;
    return true;
}

void WebPresenter::Present() {
    const bool paletteMoved = PaletteRevision() != paletteRevision_;
    const bool whole = dirty_ || paletteMoved;
    // These flags must be worked out before the revisions are stored below, or every comparison
    // would find them equal.
    const bool screenMoved = whole || Frame::Revision() != frameRevision_ || TextScreen::Revision() != textRevision_;
    frameRevision_ = Frame::Revision();
    paletteRevision_ = PaletteRevision();
    pointerRevision_ = TheMouse().Revision();
    textRevision_ = TextScreen::Revision();
    dirty_ = false;
    if (InGraphicsMode()) {
        if (screenMoved) PresentScreen(Frame::Pixels(), ScreenWidth, ScreenHeight, whole);
        // Sent even if the mouse stood still, because the layer's pixels are worked out from the
        // frame under it and from the palette.
        PresentPointer();
    } else {
        if (screenMoved) {
            const std::vector<std::uint8_t> text = TextScreen::Render();
            PresentScreen(text.data(), TextScreen::PixelWidth, TextScreen::PixelHeight, whole);
        }
        drmvl_js_pointer(pointerRgba_, 0, 0, 0);
    }
}

// Sends the bands of rows that differ from what the canvas shows, each
// narrowed to the columns that changed in it.
void WebPresenter::PresentScreen(const std::uint8_t* indices, int width, int height, bool whole) {
    // After a change of size the rows in shown_ lie at another stride, so comparing them would
    // mean nothing. The constructor fixes the buffers, so width times height must not exceed
    // ScreenWidth times ScreenHeight.
    whole = whole || width != shownWidth_ || height != shownHeight_;
    shownWidth_ = width;
    shownHeight_ = height;
    rects_.clear();
    if (whole) {
        rects_.push_back(Rect{0, 0, width, height});
    } else {
        int y = 0;
        while (y < height) {
            const auto row = [&](int r) { return static_cast<std::size_t>(r) * static_cast<std::size_t>(width); };
            if (std::memcmp(indices + row(y), shown_.data() + row(y), static_cast<std::size_t>(width)) == 0) {
                ++y;
                continue;
            }
            // Grows one band over consecutive changed rows. If row 5 differs in columns 10 to 20
            // and row 6 in 15 to 40, the rectangle is x 10, y 5, width 31, height 2.
            int left = width, right = -1, bottom = y;
            while (bottom < height) {
                const std::uint8_t* now = indices + row(bottom);
                const std::uint8_t* was = shown_.data() + row(bottom);
                int first = 0;
                while (first < width && now[first] == was[first]) ++first;
                if (first == width) break;
                // This scan needs no lower bound: first has already found a column that differs,
                // and it stops there at the latest.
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
    // A revision can move on while the pixels stay the same; then nothing is sent.
    if (rects_.empty()) return;
    const auto palette = RgbaPalette();
    for (const Rect& rect : rects_) {
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            const std::size_t start = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                      static_cast<std::size_t>(rect.x);
            for (std::size_t i = start; i < start + static_cast<std::size_t>(rect.width); ++i) {
                // Pixels outside the rectangles already match in shown_ and keep their old colours
                // in rgba_, which is why a palette change has to repaint the whole screen.
                shown_[i] = indices[i];
                std::memcpy(&rgba_[i * 4], palette[indices[i] & 15].data(), 4);
            }
        }
    }
    // The page reads each Rect as four 32-bit integers in a row, so the order of its fields is
    // part of the interface.
    drmvl_js_present(rgba_.data(), reinterpret_cast<const std::int32_t*>(rects_.data()),
                     static_cast<int>(rects_.size()), width, height);
}

// The pointer's 16 x 16 block as the driver composites it over the frame;
// pixels it leaves as they were stay clear, so the screen shows through.
void WebPresenter::PresentPointer() {
    const MouseDriver& mouse = TheMouse();
    if (!mouse.Visible()) {
        drmvl_js_pointer(pointerRgba_, 0, 0, 0);
        return;
    }
    const std::uint8_t* frame = Frame::Pixels();
    std::copy_n(frame, composed_.size(), composed_.begin());
    mouse.Composite(composed_.data());
    // The hot spot is the pixel that points: X 100 with hotX 4 puts the block's left edge at 96.
    // Near the border left and top can be negative.
    const int left = mouse.X() - mouse.Shape().hotX, top = mouse.Y() - mouse.Shape().hotY;
    const auto palette = RgbaPalette();
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            std::uint8_t* out = &pointerRgba_[(row * 16 + column) * 4];
            const int x = left + column, y = top + row;
            const std::size_t at = static_cast<std::size_t>(y) * ScreenWidth + static_cast<std::size_t>(x);
            // The range tests must come first, since the index is meaningless for a pixel off the
            // screen.
            if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight || composed_[at] == frame[at]) {
                std::memset(out, 0, 4);
            } else {
                std::memcpy(out, palette[composed_[at] & 15].data(), 4);
            }
        }
    }
    drmvl_js_pointer(pointerRgba_, left, top, 1);
}
