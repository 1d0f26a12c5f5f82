// The submarine's and the spy ship's moves.
#include "combat/special_moves.h"

void SubmergeSubmarine() {}
void SurfaceSubmarine() {}
void MoveSpyShip() {}
