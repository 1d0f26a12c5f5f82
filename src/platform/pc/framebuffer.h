// The 640 x 480 frame buffer of palette indices. The drawing operations of
// machine.h write into it; presenters and screenshots read it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine.h"

// The adapter's memory, held by the Machine.
struct FrameBuffer {
    std::array<std::uint8_t, ScreenWidth * ScreenHeight> pixels{};
    std::uint64_t revision = 0;
    int drawColour = 15;
};

// The frame buffer of the machine in use.
namespace Frame {

std::uint8_t* Pixels();  // ScreenWidth x ScreenHeight, row-major
// Bumped once per drawing operation; a presenter redraws when it moves.
std::uint64_t Revision();
// Marks the frame changed and tells the backend.
void Touch();
// All pixels to index 0, without telling the backend.
void Clear();
// The colour used by drawing that names none (SetDrawColour).
int DrawColour();

}  // namespace Frame
