// SPDX-License-Identifier: GPL-2.0-or-later
// The computer's six search patterns: one advance of (col, row).
#pragma once

// Moves gs.col, gs.row one step along gs.searchPattern. Patterns 2 to 6 stay
// put while searchStarted is 0; the random pattern always moves.
void AdvanceSearch();
