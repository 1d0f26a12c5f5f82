#include "platform/host_pointer.h"

#include <cmath>

#include "platform/pc/devices.h"

void HostPointer::SetCaptured(bool captured) {
    captured_ = captured;
    carryX_ = carryY_ = 0;
}

void HostPointer::Motion(double dx, double dy, double pointsPerPixel) {
    if (!captured_ || pointsPerPixel <= 0) return;
    carryX_ += dx / pointsPerPixel;
    carryY_ += dy / pointsPerPixel;
    const double wholeX = std::trunc(carryX_), wholeY = std::trunc(carryY_);
    carryX_ -= wholeX;
    carryY_ -= wholeY;
    if (wholeX != 0 || wholeY != 0) TheMouse().MoveByMickeys(wholeX, wholeY);
}

void HostPointer::ButtonDown(int bit) {
    down_ |= bit;
    latched_ |= bit;
}

void HostPointer::ButtonUp(int bit) { down_ &= ~bit; }

void HostPointer::ReleaseAllButtons() {
    down_ = 0;
    latched_ = 0;
}

void HostPointer::Deliver(bool read, int alsoHeld) {
    TheMouse().SetButtons(down_ | latched_ | alsoHeld);
    if (read) latched_ = 0;
}
