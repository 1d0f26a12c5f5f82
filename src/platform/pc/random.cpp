// SPDX-License-Identifier: GPL-2.0-or-later
// The one generator behind every random choice: a 24-bit linear
// congruential generator, so a seed always gives the same game.
#include <cstdint>
#include <cstring>

#include "platform/machine.h"
#include "platform/pc/pc_machine.h"
#include "platform/pc/random.h"

namespace {

constexpr std::uint32_t Modulus = 1u << 24;

std::uint32_t& State() { return TheMachine().random.state; }

}  // namespace

void SeedRandom(double seed) {
    RandomGenerator& generator = TheMachine().random;
    generator.seeded = true;
    generator.lastSeed = seed;
    // The seed's single-precision bit pattern folded to 24 bits: every real
    // seed picks a state, and the same seed always the same one.
    const float single = static_cast<float>(seed);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &single, sizeof bits);
    State() = (bits ^ (bits >> 8)) % Modulus;
}

double Random() {
    std::uint32_t& state = State();
    state = static_cast<std::uint32_t>((static_cast<std::uint64_t>(state) * 0xFD43FDu + 0xC39EC3u) % Modulus);
    return static_cast<double>(state) / Modulus;
}
