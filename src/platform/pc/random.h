// Reset of the shared random generator, for test isolation.
#pragma once

void ResetRandom();  // back to the state before any seeding
