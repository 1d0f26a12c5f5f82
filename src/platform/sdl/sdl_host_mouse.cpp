#include "platform/sdl/sdl_host_mouse.h"

#include <cmath>

#include "platform/pc/devices.h"

void HostMouse::Capture() {
    if (captured_) return;
    captured_ = SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
    carryX_ = carryY_ = 0;
}

void HostMouse::Release() {
    if (!captured_) return;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    captured_ = false;
    carryX_ = carryY_ = 0;
}

void HostMouse::Motion(int dx, int dy, double pointsPerPixel) {
    if (!captured_ || pointsPerPixel <= 0) return;
    carryX_ += dx / pointsPerPixel;
    carryY_ += dy / pointsPerPixel;
    const double wholeX = std::trunc(carryX_), wholeY = std::trunc(carryY_);
    carryX_ -= wholeX;
    carryY_ -= wholeY;
    if (wholeX != 0 || wholeY != 0) TheMouse().MoveByMickeys(wholeX, wholeY);
}

void HostMouse::ButtonDown(int bit) {
    down_ |= bit;
    latched_ |= bit;
}

void HostMouse::ButtonUp(int bit) { down_ &= ~bit; }

void HostMouse::ReleaseAllButtons() {
    down_ = 0;
    latched_ = 0;
}

void HostMouse::Deliver(bool read, int alsoHeld) {
    TheMouse().SetButtons(down_ | latched_ | alsoHeld);
    if (read) latched_ = 0;
}

int HostMouse::BitOf(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 4;
        default: return 0;
    }
}
