// SPDX-License-Identifier: GPL-2.0-or-later
// The 640 x 480 frame buffer of palette indices. The drawing operations of
// machine.h write into it; presenters and screenshots read it.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "platform/machine.h"
#include "platform/pc/damage_region.h"

// The adapter's memory, held by the Machine.
struct FrameBuffer {
    std::array<std::uint8_t, ScreenWidth * ScreenHeight> pixels{};
    std::uint64_t revision = 0;
    int drawColour = 15;
    DamageRegion damage{ScreenWidth, ScreenHeight};  // drawn since a presenter last looked
};

// The frame buffer of the machine in use.
namespace Frame {

std::uint8_t* Pixels();  // ScreenWidth x ScreenHeight, row-major
// Bumped once per drawing operation; a presenter redraws when it moves.
std::uint64_t Revision();
// Marks the frame changed and tells the backend: the whole of it, or the
// rectangle a drawing operation wrote.
void Touch();
void Touch(const PixelRect& changed);
void Touch(std::initializer_list<PixelRect> changed);
// What changed since a presenter last cleared it.
DamageRegion& Damage();
// All pixels to index 0, without telling the backend.
void Clear();
// The colour used by drawing that names none (SetDrawColour).
int DrawColour();

}  // namespace Frame
