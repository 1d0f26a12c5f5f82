// SPDX-License-Identifier: GPL-2.0-or-later
// The script lines that take a headless game from the title into the battle.
#pragma once

#include <string>

namespace scripted {

// Name, then the fleet placed by mouse along the top two cells apart and
// the mines in a row below: the battle begins.
inline std::string PlaceTheFleetByMouse() {
    std::string s = "type Tester\nkey Enter\nwait 1\nclick left\n";
    for (int i = 0; i < 7; ++i) s += "move 19 0\nwait 0.2\nclick left\nwait 0.5\n";
    s += "move 0 133\nclick left\n";
    for (int i = 0; i < 7; ++i) s += "move -19 0\nwait 0.2\nclick left\nwait 0.5\n";
    return s + "wait 1\n";
}

}  // namespace scripted
