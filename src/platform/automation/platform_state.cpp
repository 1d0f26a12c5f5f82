// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/automation/platform_state.h"

#include <cstdint>
#include <cstdio>

namespace {

// Shapes are told apart by a hash of the hot spot and the 32 mask rows, so
// the game's masks are written down in one place only.
std::uint32_t ShapeHash(const PointerShape& shape) {
    // 32-bit FNV-1a: a byte is xored in before the multiply, and the unsigned wraparound is part
    // of the result.
    std::uint32_t hash = 2166136261u;
    // Takes the low 16 bits, low byte first, so the hash does not depend on the host's byte order;
    // a hot spot of -1 goes in as FF FF.
    const auto mix = [&hash](int value) {
        for (int byte = 0; byte < 2; ++byte) {
            hash ^= (static_cast<std::uint32_t>(value) >> (8 * byte)) & 0xFF;
            hash *= 16777619u;
        }
    };
    mix(shape.hotX);
    mix(shape.hotY);
    for (const std::uint16_t row : shape.screenMask) mix(row);
    for (const std::uint16_t row : shape.cursorMask) mix(row);
    return hash;
}

// Both values hold only for the order used above: hotX, hotY, screen mask, cursor mask. After a
// change to that order or to the mixing, neither shape would be recognised here.
constexpr std::uint32_t MenuPointerHash = 0x2C5CBA71u;
constexpr std::uint32_t TargetSightHash = 0xACACB425u;

}  // namespace

std::string PointerShapeName(const PointerShape& shape) {
    const std::uint32_t hash = ShapeHash(shape);
    if (hash == MenuPointerHash) return "arrow";
    if (hash == TargetSightHash) return "sight";
    // A freshly made driver supplies its initial shape to compare with.
    if (hash == ShapeHash(MouseDriver().Shape())) return "driver";
    return "other";
}

std::string PointerJson(const MouseDriver& mouse) {
    // A counter other than 0, of either sign, counts as hidden.
    const bool visible = mouse.ShowCounter() == 0;
    const MouseDriver::Range range = mouse.CurrentRange();
    const PointerShape& shape = mouse.Shape();
    return std::string("{\"visible\":") + (visible ? "true" : "false") +
           ",\"counter\":" + std::to_string(mouse.ShowCounter()) + ",\"x\":" + std::to_string(mouse.X()) +
           ",\"y\":" + std::to_string(mouse.Y()) + ",\"shape\":\"" +
           (visible ? PointerShapeName(shape) : std::string("hidden")) + "\",\"hotX\":" +
           std::to_string(shape.hotX) + ",\"hotY\":" + std::to_string(shape.hotY) + ",\"range\":[" +
           std::to_string(range.minX) + "," + std::to_string(range.maxX) + "," + std::to_string(range.minY) +
           "," + std::to_string(range.maxY) + "]}";
}

std::string WithPlatformFields(const std::string& gameJson, double clockReading, const MouseDriver& mouse) {
    char clock[32];
    std::snprintf(clock, sizeof clock, "%.17g", clockReading);  // exactly what the game reads
    const std::string fields = std::string("\"clock\":") + clock + ",\"pointer\":" + PointerJson(mouse);
    // The fields go in before the last brace; what follows it, such as a newline, stays at the
    // end.
    const std::size_t close = gameJson.find_last_of('}');
    if (close == std::string::npos) return gameJson;  // not an object: nothing to add to
    const std::size_t last = gameJson.find_last_not_of(" \t\r\n", close - 1);
    // A comma is needed only after an existing field: {"a":1} gets one, { } does not, since the
    // last non-blank before its closing brace is the opening one.
    const bool empty = last == std::string::npos || gameJson[last] == '{';
    return gameJson.substr(0, close) + (empty ? "" : ",") + fields + gameJson.substr(close);
}
