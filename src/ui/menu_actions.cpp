// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/menu_actions.h"

#include <cstdio>
#include <cstdlib>

namespace {

MenuActions installed;
bool anyInstalled = false;

}  // namespace

// Copies the whole table, so a later call replaces all five actions, including with nulls.
void InstallMenuActions(const MenuActions& actions) {
    installed = actions;
    anyInstalled = true;
}

const MenuActions& TheMenuActions() {
    // All five pointers are required together: one null entry stops the program, even when the
    // caller wants a different action.
    if (!anyInstalled || !installed.editColours || !installed.editMouseSensitivity || !installed.showHighScorePage ||
        !installed.submergeSubmarine || !installed.moveSpyShip) {
        std::fputs("drmvl: a menu was opened before the game installed its menu actions\n", stderr);
        std::abort();
    }
    return installed;
}
