// SPDX-License-Identifier: GPL-2.0-or-later
// A host's pointer as the emulated driver's input: relative motion turned
// into mickeys while the pointer is captured, presses latched until the game
// has read them once. The window and the page each capture in their own way.
#pragma once

#include "platform/host_motion.h"

class HostPointer {
public:
    bool Captured() const { return captured_; }
    // Percent of the host's motion on each axis (100: as it comes).
    void SetSpeed(int percentX, int percentY) { motion_.SetSpeed(percentX, percentY); }

    // Host motion in host units; pointsPerPixel is what one screen pixel
    // measures in them (one mickey per screen pixel at the default
    // sensitivity across).
    void Motion(double dx, double dy, double pointsPerPixel);
    void ButtonDown(int bit);
    void ButtonUp(int bit);
    void ReleaseAllButtons();

    // Hands the buttons to the driver, with `alsoHeld` (a script's) added;
    // with `read` the game reads them next, so presses already released may
    // now be let go.
    void Deliver(bool read, int alsoHeld = 0);

protected:
    void SetCaptured(bool captured);

private:
    bool captured_ = false;
    HostMotion motion_;
    int down_ = 0;     // buttons held on the host
    int latched_ = 0;  // pressed since the last read, held or not
};
