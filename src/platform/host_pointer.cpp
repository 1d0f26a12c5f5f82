// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/host_pointer.h"

#include "platform/pc/devices.h"

// Fractions of a mickey gathered before the change are dropped, so they cannot leak into the next
// capture.
void HostPointer::SetCaptured(bool captured) {
    captured_ = captured;
    motion_.Forget();
}

void HostPointer::Motion(double dx, double dy, double pointsPerPixel) {
    if (!captured_) return;
    const Mickeys whole = motion_.Take(dx, dy, pointsPerPixel);
    if (whole.x != 0 || whole.y != 0) TheMouse().MoveByMickeys(whole.x, whole.y);
}

void HostPointer::ButtonDown(int bit) {
    down_ |= bit;
    // A click pressed and released between two reads leaves down_ clear but stays here, so the
    // next Deliver still reports it.
    latched_ |= bit;
}

void HostPointer::ButtonUp(int bit) { down_ &= ~bit; }

void HostPointer::ReleaseAllButtons() {
    down_ = 0;
    latched_ = 0;
}

void HostPointer::Deliver(bool read, int alsoHeld) {
    TheMouse().SetButtons(down_ | latched_ | alsoHeld);
    // A button still held remains in down_ and goes on being reported.
    if (read) latched_ = 0;
}
