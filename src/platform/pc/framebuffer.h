// The 640 x 480 frame buffer of palette indices. The drawing operations of
// machine.h write into it; presenters and screenshots read it.
#pragma once

#include <cstdint>

namespace Frame {

std::uint8_t* Pixels();  // ScreenWidth x ScreenHeight, row-major
// Bumped once per drawing operation; a presenter redraws when it moves.
std::uint64_t Revision();
// Marks the frame changed and tells the backend.
void Touch();
// All pixels to index 0 (no backend call: used by resets).
void Clear();
// The colour used by drawing that names none (SetDrawColour).
int DrawColour();
void Reset();  // cleared, draw colour 15

}  // namespace Frame
