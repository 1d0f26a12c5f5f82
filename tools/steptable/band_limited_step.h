// SPDX-License-Identifier: GPL-2.0-or-later
// The computation behind speaker_steps::Residues.
#pragma once

#include <array>
#include <vector>

#include "platform/pc/speaker_steps.h"

namespace speaker_steps {

using ResidueRow = std::array<float, Width>;

// Phases + 1 rows, as speaker_steps::Residues holds them.
std::vector<ResidueRow> ComputeResidues();

}  // namespace speaker_steps
