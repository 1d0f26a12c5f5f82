// Reset of the shared random generator, for test isolation.
#pragma once

void ResetRandom();  // back to the state before any seeding
// The value of the last SeedRandom call, for a recording; false before any.
bool LastSeed(double& seed);
