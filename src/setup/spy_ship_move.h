// SPDX-License-Identifier: GPL-2.0-or-later
// The spy ship's move, once a game: a second placement of that ship.
#pragma once

void MoveSpyShip();
