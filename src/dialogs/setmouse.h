// SPDX-License-Identifier: GPL-2.0-or-later
// The mouse sensitivity dialog.
#pragma once

#include <cstdint>

void EditMouseSensitivity(int x, int y, std::int16_t& sensitivity);
