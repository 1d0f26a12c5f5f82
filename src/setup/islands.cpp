#include "setup/islands.h"

void PlaceIslands() {}
