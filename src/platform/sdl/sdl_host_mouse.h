// The host pointer as the emulated driver's input: captured in relative mode
// while the window has focus, motion turned into mickeys, presses latched
// until the game has read them once.
#pragma once

#include <SDL.h>

#include "platform/sdl/host_motion.h"

class HostMouse {
public:
    void Capture();
    void Release();
    bool Captured() const { return captured_; }
    void SetSpeed(int percentX, int percentY) { motion_.SetSpeed(percentX, percentY); }

    // Host motion in window coordinates; pointsPerPixel is what one screen
    // pixel measures in them (one mickey per screen pixel at the default
    // sensitivity across).
    void Motion(int dx, int dy, double pointsPerPixel);
    void ButtonDown(int bit);
    void ButtonUp(int bit);
    void ReleaseAllButtons();

    // Hands the buttons to the driver, with `alsoHeld` (a script's) added;
    // with `read` the game reads them next, so presses already released may
    // now be let go.
    void Deliver(bool read, int alsoHeld = 0);

    static int BitOf(Uint8 sdlButton);  // 1 left, 2 right, 4 middle, 0 others

private:
    bool captured_ = false;
    HostMotion motion_;
    int down_ = 0;     // buttons held on the host
    int latched_ = 0;  // pressed since the last read, held or not
};
