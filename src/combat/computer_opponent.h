// SPDX-License-Identifier: GPL-2.0-or-later
// The computer's choice of target and the result of its shot.
#pragma once

void ComputerTakesShot();
void ResolveComputerShot();
