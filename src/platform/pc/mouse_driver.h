// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated mouse driver: the state that software interrupt 33h exposes.
// The backends feed it host motion (as mickeys), buttons and, in scripts,
// absolute positions; the frame presenter asks it where and how to draw the
// pointer. It never touches the frame buffer.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc/damage_region.h"
#include "platform/pc/host_input.h"

struct PointerShape {
    int hotX = 0, hotY = 0;
    std::array<std::uint16_t, 16> screenMask{};  // ANDed with the screen, bit 15 leftmost
    std::array<std::uint16_t, 16> cursorMask{};  // XORed after it; colour 15 for white
};

// Draws a pointer with its hot spot at (x, y) into a 640 x 480 picture of
// indices, touching only the pixels inside `clip`.
void DrawPointer(const PointerShape& shape, int x, int y, std::uint8_t* frame, const PixelRect& clip);
// The screen pixels a pointer there covers.
PixelRect PointerRect(const PointerShape& shape, int x, int y);

class MouseDriver {
public:
    MouseDriver();

    // Function 0: position to the centre, counter hidden (-1), range the whole
    // screen, default shape and sensitivity (8, 16), no hide region, buttons kept.
    void Reset();
    void Show();                       // function 1: counter + 1, never above 0; ends a hide region
    void Hide();                       // function 2: counter - 1
    int Buttons() const;               // bits: 1 left, 2 right, 4 middle
    int X() const;
    int Y() const;
    void SetPosition(int x, int y);    // function 4; kept inside the range
    void SetHorizontalRange(int min, int max);  // function 7 (swapped if min > max)
    void SetVerticalRange(int min, int max);    // function 8
    void SetShape(const PointerShape& shape);   // function 9
    void SetSensitivity(int horizontal, int vertical);  // function 15: mickeys per 8 pixels
    void HideInRegion(int x1, int y1, int x2, int y2);  // function 16, until the next Show

    // Host input, each passing the tap first (none when null).
    void MoveByMickeys(double dx, double dy);  // relative motion; fractions carried over
    void SetButtons(int bits);        // the host's buttons
    void SetScriptButtons(int bits);  // those a script holds down, added to the host's
    void PlaceByHost(int x, int y);   // a script's absolute position, as function 4 sets it
    int HostButtons() const { return buttons_; }
    int ScriptButtons() const { return scriptButtons_; }
    void SetTap(HostInputTap* tap) { tap_ = tap; }
    HostInputTap* Tap() const { return tap_; }
    int HorizontalSensitivity() const { return sensX_; }  // mickeys per 8 pixels
    int VerticalSensitivity() const { return sensY_; }

    // For the presenter: whether the pointer is drawn now, and its shape.
    bool Visible() const;
    const PointerShape& Shape() const { return shape_; }
    int ShowCounter() const { return counter_; }
    struct Range {
        int minX, maxX, minY, maxY;
    };
    Range CurrentRange() const { return {minX_, maxX_, minY_, maxY_}; }
    // Composites the pointer over a copy of the frame (640 x 480 indices).
    void Composite(std::uint8_t* frame) const;

    // Bumped whenever the pointer's look on the screen changes (not when a
    // call leaves it as it was, so idle loops that re-centre it stay idle).
    std::uint64_t Revision() const { return revision_; }

private:
    struct Look {
        bool visible = false;
        int x = 0, y = 0;
        PointerShape shape;
    };
    Look CurrentLook() const;
    static bool SameLook(const Look& a, const Look& b);
    void Changed();  // bumps the revision and tells the presenter if the look changed
    void ClampToRange();
    bool InHideRegion() const;  // the pointer's 16 x 16 image overlaps the region

    int x_ = 320, y_ = 240;
    double carryX_ = 0, carryY_ = 0;
    int minX_ = 0, maxX_ = 639, minY_ = 0, maxY_ = 479;
    int counter_ = -1;
    int buttons_ = 0;
    int scriptButtons_ = 0;
    int sensX_ = 8, sensY_ = 16;
    bool regionActive_ = false;
    int rx1_ = 0, ry1_ = 0, rx2_ = 0, ry2_ = 0;
    PointerShape shape_;
    std::uint64_t revision_ = 0;
    Look shown_;  // the look of the last revision
    HostInputTap* tap_ = nullptr;
};
