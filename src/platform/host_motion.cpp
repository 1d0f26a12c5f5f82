// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/host_motion.h"

#include <cmath>

void HostMotion::SetSpeed(int percentX, int percentY) {
    speedX_ = percentX / 100.0;
    speedY_ = percentY / 100.0;
}

Mickeys HostMotion::Take(double dx, double dy, double pointsPerPixel) {
    if (pointsPerPixel <= 0) return {};
    carryX_ += dx * speedX_ / pointsPerPixel;
    carryY_ += dy * speedY_ / pointsPerPixel;
    // Toward zero, so the remainder keeps its sign and motion back and forth cancels.
    const Mickeys whole{std::trunc(carryX_), std::trunc(carryY_)};
    carryX_ -= whole.x;
    carryY_ -= whole.y;
    return whole;
}
