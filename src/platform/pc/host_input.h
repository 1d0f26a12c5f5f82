// SPDX-License-Identifier: GPL-2.0-or-later
// The door through which a host hands input to the keyboard and the mouse
// driver. A recording listens at it; a replay shuts the host out and hands
// its own. The game's own calls (a position it sets, a key it takes) never
// pass through it.
#pragma once

#include <string>

class HostInputTap {
public:
    virtual ~HostInputTap() = default;
    // Each is told of one input as it is handed, and says whether the device
    // takes it.
    virtual bool Key(const std::string& key) = 0;  // as the buffer holds it
    virtual bool Motion(double dx, double dy) = 0;  // mickeys
    virtual bool HostButtons(int bits) = 0;         // only when they change
    virtual bool ScriptButtons(int bits) = 0;       // only when they change
    virtual bool Place(int x, int y) = 0;           // a position a script sets
};
