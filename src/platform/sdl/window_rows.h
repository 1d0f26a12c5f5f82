// SPDX-License-Identifier: GPL-2.0-or-later
// Writing converted rows into the window. The window's memory goes to the
// display, not back to this program, so whole cache lines are streamed past
// the cache (its lines need not be read in first, and what the scaler reads
// stays cached), with the widest stores the processor has. No SDL here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Pixels a cache line.
constexpr std::size_t LinePixels = 16;

// out = in, `width` pixels.
void CopyToWindow(std::uint32_t* out, const std::uint32_t* in, std::size_t width);
// out = upper and lower mixed, `weight` of 256 parts being lower's.
void BlendRows(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t weight, std::uint32_t* out,
               std::size_t width);
// The largest whole step StepsToWindow takes.
constexpr int MaxRegisterStep = 8;
// Window pixels [from, to) of a row at a whole step, pixel x showing screen
// pixel in[x / step] (x counted from the picture's left, `out` its window
// pixel 0; the screen row `width` pixels), the colours looked up and
// streamed in registers. False, with nothing written, where the processor,
// the step or the row's place in a cache line does not allow it.
bool StepsToWindow(std::uint32_t* out, const std::uint8_t* in, int width, int from, int to, int step,
                   const std::array<std::uint32_t, 16>& colours);
// Makes the above end their streamed stores: before the window system reads the window.
void FinishRows();

// Whether the 32-byte stores are used where the processor has them (the
// default), or the 16-byte ones; both write the same pixels.
void UseWideRowStores(bool wide);
