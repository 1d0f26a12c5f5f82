// SPDX-License-Identifier: GPL-2.0-or-later
// The player's placement of ships and mines.
#pragma once

#include <string>

void PlacePlayerFleet();
void AnchorItem();
void ToggleSweepFrame(int move);

// The name the prompt gives an item: a ship class's name, or "Mines".
std::string ItemName(int item);
// The prompt line at the top left, drawn from pixel column x.
void DrawPromptText(const std::string& text, int x);

// The largest top-left pixel and the picture size minus one of currentItem in
// the current orientation, and the board origin in use for it (the Mine
// Sweeper with Mine Sweeping on keeps one cell clear all round).
void SetItemRange();
// Nearest cell corner to a pixel: a remainder below 10 snaps back.
int SnapToCell(int pixel, int origin);
