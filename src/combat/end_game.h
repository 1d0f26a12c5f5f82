// SPDX-License-Identifier: GPL-2.0-or-later
// What happens when a side's eighth ship sinks.
#pragma once

void EndGame();
// Draws every computer ship and mine over the right board in and mode.
void RevealComputerFleet();
// The winner's picture, frame and (for the player) high-score badge again,
// over a play screen rebuilt after a full-screen page.
void RedrawWinnerMarks();
