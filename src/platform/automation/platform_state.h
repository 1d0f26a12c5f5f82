// SPDX-License-Identifier: GPL-2.0-or-later
// The machine's part of the `state` line: the clock as the game reads it
// and the pointer as the driver holds it, added after the game's fields.
#pragma once

#include <string>

#include "platform/pc/mouse_driver.h"

// The name of a pointer shape: "arrow" (the menu pointer), "sight" (the
// target sight), "driver" (the driver's own, before the game sets one) or
// "other".
std::string PointerShapeName(const PointerShape& shape);

// The pointer as JSON: visible (the show/hide counter is 0), counter, x, y,
// shape ("hidden" while not visible), hot spot, range.
std::string PointerJson(const MouseDriver& mouse);

// The game's JSON object with "clock" (seconds since midnight in whole clock
// ticks) and "pointer" added at its end.
std::string WithPlatformFields(const std::string& gameJson, double clockReading, const MouseDriver& mouse);
