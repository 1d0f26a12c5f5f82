// The play screen around a full-screen page (the high-score table): what is
// saved before the page covers it and how it is rebuilt afterwards, for
// whichever moment of the game the page was opened in.
#pragma once

void SaveScreenForPage();
void RestoreScreenAfterPage();
