// The player's placement of ships and mines, and the play screen around a
// full-screen page.
#pragma once

void PlacePlayerFleet();
void AnchorItem();
void ToggleSweepFrame(int move);
void SaveScreenForPage();
void RestoreScreenAfterPage();

// The largest top-left pixel and the picture size minus one of currentItem in
// the current orientation, and the board origin in use for it (the Mine
// Sweeper with Mine Sweeping on keeps one cell clear all round).
void SetItemRange();
// Nearest cell corner to a pixel: a remainder below 10 snaps back.
int SnapToCell(int pixel, int origin);
