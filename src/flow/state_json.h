// SPDX-License-Identifier: GPL-2.0-or-later
// The game state as one line of JSON: keys are the field names, 1-based
// arrays from their element 1, every field but the large buffers.
#pragma once

#include <string>

std::string GameStateJson();
