// SPDX-License-Identifier: GPL-2.0-or-later
// Mines on both sides and the Mine Sweeper's sweep.
#pragma once

void LayComputerMines();
void DetonateMinesUnderShip();
void ArmPlayerMine();
void SweepForMines();
void DrawMineMark();
