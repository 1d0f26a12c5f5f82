// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/typed_text.h"

#include <cstdint>

#include "platform/pc/devices.h"
#include "platform/pc/keyboard.h"

namespace {

// Code page 437 for the Latin-1 letters and signs it has, 0 where it has none.
unsigned char Cp437FromLatin1(std::uint32_t code) {
    struct Pair {
        std::uint16_t latin1;
        unsigned char cp437;
    };
    // The codes at or above 128 that differ between the two sets; plain ASCII never needs the
    // table, since PushTypedCharacters handles it first. No entry maps to 0, so 0 is free to mean
    // "not found".
    static constexpr Pair pairs[] = {
        {0xC7, 128}, {0xFC, 129}, {0xE9, 130}, {0xE2, 131}, {0xE4, 132}, {0xE0, 133}, {0xE5, 134},
        {0xE7, 135}, {0xEA, 136}, {0xEB, 137}, {0xE8, 138}, {0xEF, 139}, {0xEE, 140}, {0xEC, 141},
        {0xC4, 142}, {0xC5, 143}, {0xC9, 144}, {0xE6, 145}, {0xC6, 146}, {0xF4, 147}, {0xF6, 148},
        {0xF2, 149}, {0xFB, 150}, {0xF9, 151}, {0xFF, 152}, {0xD6, 153}, {0xDC, 154}, {0xA2, 155},
        {0xA3, 156}, {0xA5, 157}, {0xE1, 160}, {0xED, 161}, {0xF3, 162}, {0xFA, 163}, {0xF1, 164},
        {0xD1, 165}, {0xAA, 166}, {0xBA, 167}, {0xBF, 168}, {0xAC, 170}, {0xBD, 171}, {0xBC, 172},
        {0xA1, 173}, {0xAB, 174}, {0xBB, 175}, {0xDF, 225}, {0xB5, 230}, {0xB1, 241}, {0xF7, 246},
        {0xB0, 248}, {0xB7, 250}, {0xB2, 253},
    };
    for (const Pair& pair : pairs)
        if (pair.latin1 == code) return pair.cp437;
    return 0;
}

// The next code point of UTF-8 text; advances the pointer.
std::uint32_t NextCodePoint(const unsigned char*& text) {
    // The caller must not pass the end of the text: the byte read here is stepped over even when
    // it is the terminating zero.
    const unsigned char lead = *text++;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    // The lead byte's length marks are masked off, then each following byte adds six bits. For é,
    // C3 A9: one extra byte, 0x03, then (0x03 << 6) | 0x29 = 0xE9. The loop stops at a byte that
    // is no continuation, the terminating zero included, so a cut-off sequence cannot run past the
    // end.
    std::uint32_t code = extra == 3 ? lead & 0x07 : extra == 2 ? lead & 0x0F : extra == 1 ? lead & 0x1F : lead;
    while (extra-- > 0 && (*text & 0xC0) == 0x80) code = (code << 6) | (*text++ & 0x3F);
    return code;
}

}  // namespace

void PushTypedCharacters(const char* utf8) {
    const auto* text = reinterpret_cast<const unsigned char*>(utf8);
    while (*text != 0) {
        const std::uint32_t code = NextCodePoint(text);
        // Control characters and DEL fail this test and have no table entry either, so a newline
        // or tab in the text pushes nothing.
        if (code >= 0x20 && code < 0x7F) {
            TheKeyboard().PushChar(static_cast<char>(code));
        } else if (const unsigned char c = Cp437FromLatin1(code); c != 0) {
            TheKeyboard().PushChar(static_cast<char>(c));
        }
    }
}
