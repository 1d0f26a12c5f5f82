// SPDX-License-Identifier: GPL-2.0-or-later
// The program's start, the new-game cycle and the boards.
#pragma once

#include <string>

void RunProgram();
void SetUpNewGame();
void DrawEmptyBoards();
