// SPDX-License-Identifier: GPL-2.0-or-later
// What the page's canvas shows: the frame (or the text screen) sent as the
// rectangles that changed since the last present, and the pointer as layers
// above it that the page moves without redrawing: its shape's own pixels
// (white, black), sent only when the shape or their colours change, and the
// pixels it inverts, a window onto a copy of the screen in inverted colours
// that is kept only while the shape inverts.
#pragma once

#include <cstdint>
#include <vector>

class WebPresenter {
public:
    WebPresenter();

    // Whether the screen, palette or pointer moved on since the last present.
    bool Dirty() const;
    void MarkDirty() { dirty_ = true; }
    // Presents when dirty and a display refresh has passed since the last
    // present; returns whether it presented.
    bool PresentIfDue(double now);
    void Present();
    double SecondsUntilDue(double now) const;

private:
    struct Rect {
        std::int32_t x, y, width, height;
    };
    void PresentScreen(const std::uint8_t* indices, int width, int height, bool whole, bool invert);
    void PresentPointer();

    std::vector<std::uint8_t> shown_;     // the indices on the canvas now
    std::vector<std::uint8_t> rgba_;      // the canvas's pixels, 4 bytes each
    std::vector<std::uint8_t> inverted_;  // the same in the colours the pointer inverts them to
    std::vector<Rect> rects_;
    // The pointer's layers as last sent: its own pixels, and a byte a pixel
    // for those it inverts.
    std::uint8_t pointerRgba_[16 * 16 * 4] = {};
    std::uint8_t pointerInverts_[16 * 16] = {};
    bool pointerSent_ = false;
    bool invertedShown_ = false;  // the page holds the inverted copy of the screen
    int pointerLeft_ = 0, pointerTop_ = 0, pointerVisible_ = -1;
    int shownWidth_ = 0, shownHeight_ = 0;
    bool dirty_ = true;
    double lastPresent_ = -1;
    std::uint64_t frameRevision_ = ~0ull, paletteRevision_ = ~0ull, pointerRevision_ = ~0ull;
    std::uint64_t textRevision_ = ~0ull;
};
