// The one generator behind every random choice: a 24-bit linear
// congruential generator, so a seed always gives the same game.
#include <bit>
#include <cstdint>

#include "platform/machine.h"
#include "platform/pc/random.h"

namespace {

constexpr std::uint32_t Modulus = 1u << 24;
constexpr std::uint32_t InitialState = 0x50000;
std::uint32_t state = InitialState;
bool seeded = false;
double lastSeed = 0;

}  // namespace

void SeedRandom(double seed) {
    seeded = true;
    lastSeed = seed;
    // The seed's single-precision bit pattern folded to 24 bits: every real
    // seed picks a state, and the same seed always the same one.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(static_cast<float>(seed));
    state = (bits ^ (bits >> 8)) % Modulus;
}

double Random() {
    state = static_cast<std::uint32_t>((static_cast<std::uint64_t>(state) * 0xFD43FDu + 0xC39EC3u) % Modulus);
    return static_cast<double>(state) / Modulus;
}

void ResetRandom() {
    state = InitialState;
    seeded = false;
}

bool LastSeed(double& seed) {
    seed = lastSeed;
    return seeded;
}
