// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/image_bank.h"

#include "core/game_state.h"

// Returns the bank from a byte offset to its end; an out-of-range offset gives an empty span.
std::span<const std::uint8_t> ImageAt(int offset) {
    if (offset < 0 || offset >= ImageBankBytes) return {};
    return std::span<const std::uint8_t>(gs.ImageBank).subspan(static_cast<std::size_t>(offset));
}
