// The submarine's and the spy ship's moves, once a game each.
#pragma once

void SubmergeSubmarine();
void SurfaceSubmarine();
void MoveSpyShip();
