// SPDX-License-Identifier: GPL-2.0-or-later
// The play screen around a full-screen page (the high-score table): what is
// saved before the page covers it and how it is rebuilt afterwards, for
// whichever moment of the game the page was opened in.
#pragma once

void SaveScreenForPage();
void RestoreScreenAfterPage();
// The high-score table as a page of its own, opened from a menu: the play
// screen is saved, rebuilt afterwards and the pointer's place kept.
void ShowHighScorePage();
