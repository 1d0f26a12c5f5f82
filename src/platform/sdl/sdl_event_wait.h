// SPDX-License-Identifier: GPL-2.0-or-later
// Sleeping until the host has an event. On X11 the sleep waits on the
// display connection itself: SDL's own wait reads the connection empty two
// or three times on each side of every sleep, and a moving pointer pays for
// that at each motion.
#pragma once

#include <SDL.h>

class HostEventWait {
public:
    // Takes the window system's connection from one of the program's windows
    // (all of them share it); without one, waits go through SDL's queue.
    void Attach(SDL_Window* window);
    bool Attached() const { return connection_ >= 0; }

    // Waits up to `milliseconds`, or until the host sends something or a
    // signal comes (SDL makes its event at the next look); false when the
    // time ran out. On the connection, the caller must first have taken in
    // every event already read from it: those would not end the wait.
    bool Wait(int milliseconds) const;

private:
    int connection_ = -1;
};
