// SPDX-License-Identifier: GPL-2.0-or-later
// Host pointer motion as mickeys: scaled by the player's mouse speed on each
// axis and by the window's size, whole mickeys handed on and the fractions
// kept for the next motion, so slow motion still moves and nothing is lost.
// Shared by the window and the page.
#pragma once

struct Mickeys {
    double x = 0, y = 0;  // whole numbers
};

class HostMotion {
public:
    // Percent of the host's motion on each axis (100: as it comes).
    void SetSpeed(int percentX, int percentY);
    // Motion in window coordinates, `pointsPerPixel` of them to one screen
    // pixel (one mickey per screen pixel at 100 %).
    Mickeys Take(double dx, double dy, double pointsPerPixel);
    void Forget() { carryX_ = carryY_ = 0; }  // the pointer was let go or taken back

private:
    double speedX_ = 1, speedY_ = 1;
    double carryX_ = 0, carryY_ = 0;  // mickeys not yet whole
};
