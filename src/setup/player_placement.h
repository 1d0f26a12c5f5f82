// The player's placement of ships and mines, and the play screen around a
// full-screen page.
#pragma once

void PlacePlayerFleet();
void AnchorItem();
void ToggleSweepFrame(int move);
void SaveScreenForPage();
void RestoreScreenAfterPage();
