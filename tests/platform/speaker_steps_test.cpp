// SPDX-License-Identifier: GPL-2.0-or-later
// The step table compiled into the program is the computation's, bit for bit:
// the build's writer loses nothing on the way to source and back.
#include <gtest/gtest.h>

// A Windows build takes the host's table, which its own arithmetic need not match.
#ifndef _WIN32
#include <bit>
#include <cstdint>

#include "platform/pc/speaker_steps.h"
#include "steptable/band_limited_step.h"

namespace {

TEST(SpeakerSteps, TheCompiledTableIsTheComputedOneBitForBit) {
    const std::vector<speaker_steps::ResidueRow> computed = speaker_steps::ComputeResidues();
    ASSERT_EQ(computed.size(), static_cast<std::size_t>(speaker_steps::Phases + 1));
    int differing = 0;
    for (int q = 0; q <= speaker_steps::Phases; ++q)
        for (int m = 0; m < speaker_steps::Width; ++m) {
            const float want = computed[static_cast<std::size_t>(q)][static_cast<std::size_t>(m)];
            const float have = speaker_steps::Residues[q][m];
            if (std::bit_cast<std::uint32_t>(want) != std::bit_cast<std::uint32_t>(have) && ++differing <= 5)
                ADD_FAILURE() << "row " << q << ", column " << m << ": compiled " << have << ", computed " << want;
        }
    EXPECT_EQ(differing, 0);
}

}  // namespace
#endif
