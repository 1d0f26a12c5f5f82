// SPDX-License-Identifier: GPL-2.0-or-later
// The title screen and the name entry of the first game.
#pragma once

void ShowTitleScreen();
void EnterPlayerName();
