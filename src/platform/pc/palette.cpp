// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pc/palette.h"

#include "platform/machine.h"
#include "platform/pc/devices.h"
#include "platform/pc/pc_machine.h"

namespace {

// Keeps the adapter's sixteen colours and the border index in the machine's registers, each colour
// packed with red in the lowest byte. Writes go through Changed, which moves the revision on and
// notifies the machine. Register access needs a built Machine; packing, unpacking and the standard
// table do not.
constexpr std::int32_t Pack(int r, int g, int b) { return 65536 * b + 256 * g + r; }

constexpr std::array<std::int32_t, 16> Standard = {
    Pack(0, 0, 0),    Pack(0, 0, 42),   Pack(0, 42, 0),   Pack(0, 42, 42),
    Pack(42, 0, 0),   Pack(42, 0, 42),  Pack(42, 21, 0),  Pack(42, 42, 42),
    Pack(21, 21, 21), Pack(21, 21, 63), Pack(21, 63, 21), Pack(21, 63, 63),
    Pack(63, 21, 21), Pack(63, 21, 63), Pack(63, 63, 21), Pack(63, 63, 63),
};

PaletteRegisters& Registers() { return TheMachine().palette; }

void Changed() {
    // Counted before the notice goes out, so a host that reads the revision while handling it sees
    // the new one.
    ++Registers().revision;
    ScreenChanged();
}

}  // namespace

std::int32_t PackColour(int red, int green, int blue) { return Pack(red, green, blue); }

PaletteColour UnpackColour(std::int32_t packed) {
    PaletteColour c;
    // Masked, not clamped: a red of 64 comes out as 0.
    c.red = packed & 63;
    c.green = (packed >> 8) & 63;
    c.blue = (packed >> 16) & 63;
    return c;
}

int Level6To8(int level) {
    if (level < 0) level = 0;
    if (level > 63) level = 63;
    // Adding 31, just under half of 63, rounds to the nearest: 11 gives 2836 / 63 = 45, where
    // plain division would give 44.
    return (level * 255 + 31) / 63;
}

const std::array<std::int32_t, 16>& StandardPalette() { return Standard; }
const std::array<std::int32_t, 16>& CurrentPalette() { return Registers().entries; }
int BorderColour() { return Registers().border; }
std::uint64_t PaletteRevision() { return Registers().revision; }

void LoadStandardPalette() {
    Registers().entries = Standard;
    Changed();
}

// ---- The façade's palette calls ----------------------------------------------

void SetPaletteEntry(int index, std::int32_t packed) {
    if (index < 0 || index > 15) return;
    // Only the low six bits of each component reach the adapter's registers.
    PaletteColour c = UnpackColour(packed);
    Registers().entries[static_cast<std::size_t>(index)] = Pack(c.red, c.green, c.blue);
    Changed();
}

std::int32_t GetPaletteEntry(int index) {
    if (index < 0 || index > 15) return 0;
    return Registers().entries[static_cast<std::size_t>(index)];
}

void SetBorderColour(int index) {
    // Wraps into 0..15: 16 becomes 0 and -1 becomes 15.
    Registers().border = index & 15;
    Changed();
}
