// SPDX-License-Identifier: GPL-2.0-or-later
// How often the game has read the mouse state (driver function 3), as told
// by NoteMouseRead; the headless script waits on it.
#pragma once

#include <cstdint>

std::uint64_t MouseReadCount();
