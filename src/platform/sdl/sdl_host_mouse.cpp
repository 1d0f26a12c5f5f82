// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/sdl_host_mouse.h"

// Switches SDL's relative mode and the captured flag together, skipping calls that would change
// nothing; when SDL refuses the mode, the flag is set false.
void HostMouse::Capture() {
    if (Captured()) return;
    SetCaptured(SDL_SetRelativeMouseMode(SDL_TRUE) == 0);
}

void HostMouse::Release() {
    if (!Captured()) return;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    SetCaptured(false);
}

int HostMouse::BitOf(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 4;
        default: return 0;
    }
}
