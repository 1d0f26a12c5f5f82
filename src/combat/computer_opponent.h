// The computer's choice of target and the result of its shot.
#pragma once

void ComputerTakesShot();
void ResolveComputerShot();
