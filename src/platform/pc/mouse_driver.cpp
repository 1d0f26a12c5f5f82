// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated mouse driver. Positions are kept inside the range at all
// times, so whatever the game reads lies within it.
#include "platform/pc/mouse_driver.h"

#include <algorithm>
#include <cmath>

#include "platform/pc/devices.h"
#include "platform/machine.h"

namespace {

// The driver's own arrow, used until the game sets a shape: a white arrow
// with a black edge, tip at the hot spot (0, 0).
PointerShape DefaultArrow() {
    PointerShape shape;
    shape.hotX = 0;
    shape.hotY = 0;
    shape.screenMask = {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
                        0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F};
    shape.cursorMask = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
                        0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};
    return shape;
}

// More than the screen is wide: a step that long lands on the range's edge.
constexpr double LongestStep = 4 * ScreenWidth;

// Whole pixels in the accumulated motion, rounded toward zero so that the
// remainder keeps its sign and motion back and forth cancels exactly.
int WholePixels(double mickeysTimes8, int sensitivity) {
    return static_cast<int>(std::clamp(std::trunc(mickeysTimes8 / sensitivity), -LongestStep, LongestStep));
}

}  // namespace

MouseDriver::MouseDriver() : shape_(DefaultArrow()) {}

MouseDriver::Look MouseDriver::CurrentLook() const { return Look{Visible(), x_, y_, shape_}; }

bool MouseDriver::SameLook(const Look& a, const Look& b) {
    if (!a.visible && !b.visible) return true;  // nothing on the screen either way
    return a.visible == b.visible && a.x == b.x && a.y == b.y && a.shape.hotX == b.shape.hotX &&
           a.shape.hotY == b.shape.hotY && a.shape.screenMask == b.shape.screenMask &&
           a.shape.cursorMask == b.shape.cursorMask;
}

void MouseDriver::Changed() {
    const Look now = CurrentLook();
    if (SameLook(now, shown_)) return;
    shown_ = now;
    ++revision_;
    PointerChanged();
}

void MouseDriver::Reset() {
    minX_ = 0;
    maxX_ = ScreenWidth - 1;
    minY_ = 0;
    maxY_ = ScreenHeight - 1;
    x_ = ScreenWidth / 2;
    y_ = ScreenHeight / 2;
    carryX_ = 0;
    carryY_ = 0;
    counter_ = -1;
    sensX_ = 8;
    sensY_ = 16;
    regionActive_ = false;
    shape_ = DefaultArrow();
    Changed();
}

void MouseDriver::Show() {
    counter_ = std::min(counter_ + 1, 0);
    regionActive_ = false;
    Changed();
}

void MouseDriver::Hide() {
    --counter_;
    Changed();
}

int MouseDriver::Buttons() const { return buttons_ | scriptButtons_; }
int MouseDriver::X() const { return x_; }
int MouseDriver::Y() const { return y_; }

void MouseDriver::ClampToRange() {
    x_ = std::clamp(x_, minX_, maxX_);
    y_ = std::clamp(y_, minY_, maxY_);
}

void MouseDriver::SetPosition(int x, int y) {
    x_ = x;
    y_ = y;
    ClampToRange();
    Changed();
}

void MouseDriver::SetHorizontalRange(int min, int max) {
    if (min > max) std::swap(min, max);
    minX_ = std::clamp(min, 0, ScreenWidth - 1);
    maxX_ = std::clamp(max, 0, ScreenWidth - 1);
    ClampToRange();
    Changed();
}

void MouseDriver::SetVerticalRange(int min, int max) {
    if (min > max) std::swap(min, max);
    minY_ = std::clamp(min, 0, ScreenHeight - 1);
    maxY_ = std::clamp(max, 0, ScreenHeight - 1);
    ClampToRange();
    Changed();
}

void MouseDriver::SetShape(const PointerShape& shape) {
    shape_ = shape;
    Changed();
}

void MouseDriver::SetSensitivity(int horizontal, int vertical) {
    // A ratio of zero or less would divide by nothing; the driver takes 1 at least.
    sensX_ = std::max(horizontal, 1);
    sensY_ = std::max(vertical, 1);
}

void MouseDriver::HideInRegion(int x1, int y1, int x2, int y2) {
    rx1_ = std::min(x1, x2);
    rx2_ = std::max(x1, x2);
    ry1_ = std::min(y1, y2);
    ry2_ = std::max(y1, y2);
    regionActive_ = true;
    Changed();
}

void MouseDriver::MoveByMickeys(double dx, double dy) {
    // The carry holds mickeys x 8 not yet turned into pixels (one pixel is
    // `sensitivity` of them), so the leftover of every move counts later.
    // Motion that is no number is no motion; a step past the screen drops
    // what it could not go, so the carry stays small.
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    if (tap_ != nullptr && !tap_->Motion(dx, dy)) return;
    carryX_ += dx * 8;
    carryY_ += dy * 8;
    const int stepX = WholePixels(carryX_, sensX_);
    const int stepY = WholePixels(carryY_, sensY_);
    carryX_ -= static_cast<double>(stepX) * sensX_;
    carryY_ -= static_cast<double>(stepY) * sensY_;
    if (std::abs(carryX_) >= sensX_) carryX_ = 0;
    if (std::abs(carryY_) >= sensY_) carryY_ = 0;
    if (stepX == 0 && stepY == 0) return;
    x_ += stepX;
    y_ += stepY;
    ClampToRange();
    Changed();
}

void MouseDriver::SetButtons(int bits) {
    bits &= 7;
    if (bits != buttons_ && tap_ != nullptr && !tap_->HostButtons(bits)) return;
    buttons_ = bits;
}

void MouseDriver::SetScriptButtons(int bits) {
    bits &= 7;
    if (bits != scriptButtons_ && tap_ != nullptr && !tap_->ScriptButtons(bits)) return;
    scriptButtons_ = bits;
}

void MouseDriver::PlaceByHost(int x, int y) {
    if (tap_ != nullptr && !tap_->Place(x, y)) return;
    SetPosition(x, y);
}

bool MouseDriver::InHideRegion() const {
    if (!regionActive_) return false;
    const int left = x_ - shape_.hotX, top = y_ - shape_.hotY;
    const int right = left + 15, bottom = top + 15;
    return left <= rx2_ && right >= rx1_ && top <= ry2_ && bottom >= ry1_;
}

bool MouseDriver::Visible() const { return counter_ == 0 && !InHideRegion(); }

void MouseDriver::Composite(std::uint8_t* frame) const {
    if (Visible()) DrawPointer(shape_, x_, y_, frame, PixelRect{0, 0, ScreenWidth, ScreenHeight});
}

PixelRect PointerRect(const PointerShape& shape, int x, int y) {
    return Intersection(PixelRect{x - shape.hotX, y - shape.hotY, 16, 16}, PixelRect{0, 0, ScreenWidth, ScreenHeight});
}

void DrawPointer(const PointerShape& shape, int x, int y, std::uint8_t* frame, const PixelRect& clip) {
    const int left = x - shape.hotX, top = y - shape.hotY;
    const PixelRect drawn = Intersection(PointerRect(shape, x, y), clip);
    for (int py = drawn.y; py < drawn.Bottom(); ++py) {
        const int row = py - top;
        for (int px = drawn.x; px < drawn.Right(); ++px) {
            const int bit = 15 - (px - left);
            const bool keep = (shape.screenMask[row] >> bit) & 1;
            const bool invert = (shape.cursorMask[row] >> bit) & 1;
            std::uint8_t& pixel = frame[py * ScreenWidth + px];
            std::uint8_t value = keep ? (pixel & 15) : 0;
            if (invert) value ^= 15;
            pixel = value;
        }
    }
}
