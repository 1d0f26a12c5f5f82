// How often the game has read the mouse state (driver function 3), as told
// by NoteMouseRead; the headless script waits on it.
#pragma once

#include <cstdint>

std::uint64_t MouseReadCount();
// Whether NoteMouseRead has been called at all in this process; until it is,
// the script counts any mouse poll as a read.
bool MouseReadsNoted();
