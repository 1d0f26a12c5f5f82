// SPDX-License-Identifier: GPL-2.0-or-later
// What the window shows, kept as one indexed picture (the frame with the
// pointer over it, or the text screen), and what changed in it since the
// last present: the rectangles the drawing touched, where the pointer was
// and is, the parts of rows holding a colour that changed, the surround when
// the border colour did. No SDL here.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/pc/damage_region.h"
#include "platform/pc/mouse_driver.h"
#include "platform/sdl/window_layout.h"

struct PointerLook {
    bool visible = false;
    int x = 0, y = 0;
    PointerShape shape;
    bool operator==(const PointerLook& other) const;
};

// The screen as the composer reads it.
struct ScreenSources {
    bool textMode = false;
    const std::uint8_t* frame = nullptr;  // 640 x 480 indices
    DamageRegion* frameDamage = nullptr;  // taken and cleared by Collect
    std::uint64_t textRevision = 0;
    std::array<std::int32_t, 16> palette{};  // packed 6-bit levels
    int border = 0;                          // palette index of the overscan
    PointerLook pointer;
};

// The machine's screen now.
ScreenSources MachineScreen();

class ScreenComposer {
public:
    ScreenComposer();

    // Takes in what changed: marks the damaged rectangles of the picture and
    // brings the composed picture up to date in them.
    void Collect(const ScreenSources& sources);
    // Everything again (a new window surface, a mode change).
    void MarkAll();

    // The rectangles of the picture to convert and push, and whether the
    // surround must be painted again; Clear after presenting them.
    const DamageRegion& Damage() const { return damage_; }
    // The rows holding a colour that changed, to push; within them only the
    // bands of RecolourBands() (one bit a band of BandColumns columns, a
    // word a row) hold it, and need converting.
    const DamageRegion& Recoloured() const { return recoloured_; }
    const std::uint64_t* RecolourBands() const { return recolourBands_.data(); }
    bool SurroundDamaged() const { return surroundDamaged_ || borderDamaged_; }
    // Whether the black beyond the border must be painted too: a new border
    // colour leaves it as it is.
    bool BlackDamaged() const { return surroundDamaged_; }
    void Clear();

    bool TextMode() const { return textMode_; }
    int Width() const;
    int Height() const;
    const std::uint8_t* Picture() const { return picture_.data(); }
    // 0xRRGGBB of each palette entry, and the entry of the overscan.
    const std::array<std::uint32_t, 16>& Colours() const { return colours_; }
    int BorderIndex() const { return border_; }
    std::uint32_t BorderColour() const { return colours_[static_cast<std::size_t>(border_ & 15)]; }

private:
    void Recompose(const ScreenSources& sources, const PixelRect& rect);
    // Which palette entries each band of row `y` holds now.
    void ScanRow(int y);
    // Marks the bands holding any entry of `entries` (one bit an entry).
    void AddBandsHolding(unsigned entries);

    std::vector<std::uint8_t> picture_;
    // One bit a palette entry for each band of each row of the picture: a
    // new colour shows only where its entry is. A row drawn into is scanned
    // again only when a colour changes, so drawing costs no scan.
    std::vector<std::uint16_t> bandEntries_;
    std::vector<std::uint8_t> rowStale_;
    DamageRegion damage_;
    DamageRegion recoloured_;
    std::vector<std::uint64_t> recolourBands_;
    bool surroundDamaged_ = true;  // the whole surround
    bool borderDamaged_ = false;   // the border's colour alone
    bool first_ = true;
    bool textMode_ = false;
    std::uint64_t textRevision_ = 0;
    std::array<std::uint32_t, 16> colours_{};
    int border_ = 0;
    PointerLook pointer_;  // as drawn into the picture
};
