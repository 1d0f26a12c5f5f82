// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/sdl_event_wait.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <poll.h>
#endif

// Finds the display connection to sleep on: Attach keeps its descriptor the first time it gets an
// X11 window, and Wait polls that, or uses SDL's queue while none is held.
void HostEventWait::Attach(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (window == nullptr || Attached()) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 &&
        info.info.x11.display != nullptr)
        connection_ = ConnectionNumber(info.info.x11.display);
#else
    (void)window;
#endif
}

bool HostEventWait::Wait(int milliseconds) const {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (Attached()) {
        pollfd connection{connection_, POLLIN, 0};
        // A signal (-1) or a connection error also ends the wait as true; only 0, the timeout,
        // gives false.
        return poll(&connection, 1, milliseconds) != 0;
    }
#endif
    return SDL_WaitEventTimeout(nullptr, milliseconds) != 0;
}
