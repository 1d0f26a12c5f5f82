// SPDX-License-Identifier: GPL-2.0-or-later
// The one routine every menu is shown with.
#pragma once

#include <cstdint>

// Items, marks and title come from gs.menuTitle, gs.menuItems, gs.menuMarks.
// Returns the item that closed the menu, or 0 for Escape.
std::int16_t PopupMenu(int count, int width, int left, int top);
