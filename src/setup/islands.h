// Islands scattered over both boards when the option is on.
#pragma once

void PlaceIslands();
// One side's islands from the checked shape set at the start of ImageBank;
// false when they do not fit on the board within a bound on the tries.
bool PlaceIslandsFromBank(int side);
