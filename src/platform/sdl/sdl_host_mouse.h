// SPDX-License-Identifier: GPL-2.0-or-later
// The host pointer of the window: captured in relative mode while the
// window has focus.
#pragma once

#include <SDL.h>

#include "platform/host_pointer.h"

class HostMouse : public HostPointer {
public:
    void Capture();
    void Release();

    static int BitOf(Uint8 sdlButton);  // 1 left, 2 right, 4 middle, 0 others
};
