// SPDX-License-Identifier: GPL-2.0-or-later
// The bitmap text renderer: fonts chosen by name, transparent text that
// paints exactly its ink pixels, at normal and enlarged sizes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

using FontRef = const std::uint8_t*;

// Font offsets in FontBank, 2,048 bytes each.
constexpr int FontBytes = 2048;
constexpr int FontCount = 7;
// The fonts of DRMVL.FNT in the order they lie there.
inline constexpr std::array<const char*, FontCount> FontNames = {"TALLCAPS", "SANSERIF", "THIN8X8", "DELUX",
                                                                "THICK",    "BOLD",     "SCRIPT"};

// Points currentFont at the named FontBank font (exact, case-sensitive);
// an unknown name changes nothing.
void SelectFont(const std::string& name);
// currentFont and the renderer's rom14Font at the built-in 8 x 16 and 8 x 14 sets.
void LocateRomFonts();
FontRef Rom14Font();
FontRef Rom8Font();

std::uint16_t DoubleBits(std::uint16_t value);

// Byte `offset` of a font's glyph table. A FontBank glyph may reach past the
// end of FontBank (codes above 127 of the last fonts): those bytes read as 0.
std::uint8_t FontByte(FontRef font, std::size_t offset);

// Each draws text from (x, y) stepping (dx, dy) per character and leaves x, y
// after the last character. Glyph cells that would cross the screen edge are
// clipped pixel by pixel.
void DrawText(FontRef font, const std::string& text, int& x, int& y, int dx, int dy, int colour);
void DrawTextTall(FontRef font, const std::string& text, int& x, int& y, int dx, int dy, int colour);
void DrawTextWide(FontRef font, const std::string& text, int& x, int& y, int dx, int dy, int colour);
void DrawTextWideInterlaced(FontRef font, const std::string& text, int& x, int& y, int dx, int dy, int colour);
void DrawRom14Text(const std::string& text, int& x, int& y, int dx, int dy, int colour);
void DrawRom14TextTall(const std::string& text, int& x, int& y, int dx, int dy, int colour);
void DrawRom14TextWide(const std::string& text, int& x, int& y, int dx, int dy, int colour);
void DrawRom14TextWideInterlaced(const std::string& text, int& x, int& y, int dx, int dy, int colour);
void DrawRom14TextWideInterlaced3(const std::string& text, int& x, int& y, int dx, int dy, int colour);
void DrawRom8Text(const std::string& text, int& x, int& y, int dx, int dy, int colour);
void DrawRom8TextTall(const std::string& text, int& x, int& y, int dx, int dy, int colour);
void DrawRom8TextWideTall(const std::string& text, int& x, int& y, int dx, int dy, int colour);
void DrawBigText(const std::uint8_t* table, const std::string& text, int& x, int& y, int dx, int dy, int colour);

// Convenience for callers that do not need the end position.
inline void DrawTextAt(FontRef font, const std::string& text, int x, int y, int dx, int colour) {
    DrawText(font, text, x, y, dx, 0, colour);
}
