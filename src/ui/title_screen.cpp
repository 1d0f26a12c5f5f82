#include "ui/title_screen.h"

void ShowTitleScreen() {}

void EnterPlayerName() {}
