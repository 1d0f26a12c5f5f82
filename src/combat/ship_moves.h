// SPDX-License-Identifier: GPL-2.0-or-later
// The submarine's move, once a game.
#pragma once

void SubmergeSubmarine();
void SurfaceSubmarine();
