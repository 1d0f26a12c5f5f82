// SPDX-License-Identifier: GPL-2.0-or-later
// The state of the one generator behind every random choice, held by the
// Machine so that each new machine starts from the same unseeded state.
#pragma once

#include <cstdint>

struct RandomGenerator {
    static constexpr std::uint32_t InitialState = 0x50000;
    std::uint32_t state = InitialState;
    // The value of the last SeedRandom call, which a recording writes down.
    bool seeded = false;
    double lastSeed = 0;
};
