// SPDX-License-Identifier: GPL-2.0-or-later
// The battle: turns alternate until a game ends or a new one is asked for.
#pragma once

void RunTurnLoop();

// The two halves of a pass of the loop, each for the side on turn, working on
// the mouse reading already taken. The loop calls them; tests drive them on a
// prepared state.
void ComputerFiresOneShot();
void PlayerFiresOneShot();
