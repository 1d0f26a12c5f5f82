// SPDX-License-Identifier: GPL-2.0-or-later
// What the menus run that belongs to the rooms above the toolkit: the two
// settings dialogs, the high-score page with the play screen around it, and
// the battle's special moves. The toolkit sits below those rooms, so the game
// installs the actions once (InstallGameActions in flow) before any menu
// opens; a menu that needs an action nobody installed stops the program with
// a message rather than doing nothing.
#pragma once

#include <cstdint>

struct MenuActions {
    void (*editColours)(int x, int y) = nullptr;
    void (*editMouseSensitivity)(int x, int y, std::int16_t& sensitivity) = nullptr;
    // The high-score table full-screen, and the screen the menu was opened on rebuilt.
    void (*showHighScorePage)() = nullptr;
    // Each takes the player's whole turn.
    void (*submergeSubmarine)() = nullptr;
    void (*moveSpyShip)() = nullptr;
};

void InstallMenuActions(const MenuActions& actions);
// The installed actions; stops the program when none were installed.
const MenuActions& TheMenuActions();
