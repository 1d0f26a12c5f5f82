// SPDX-License-Identifier: GPL-2.0-or-later
// The data tool's parts: readers of the art sources, builders of the data
// files and the art sheet. Every broken rule ends the tool through Fail.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "art_formats.h"

namespace artc {

namespace fs = std::filesystem;

// Prints "file: subject: rule" and ends the tool with a non-zero exit.
[[noreturn]] void Fail(const std::string& file, const std::string& subject, const std::string& rule);
void Warn(const std::string& message);

Bytes ReadFileBytes(const fs::path& path);
void WriteFileBytes(const fs::path& path, const Bytes& bytes);

// A hexadecimal pixel digit, or -1.
int PixelDigit(char c);

// ---- Pictures (art/images/*.pic) -------------------------------------------

struct Picture {
    std::string file;
    int line = 0;  // of its "picture" line
    std::string name;
    int offset = -1;
    Pixels pixels;
};

std::vector<Picture> ReadPictureFile(const fs::path& path);

// The DRMVL.IMG data from every picture file in `imagesDir`.
Bytes BuildImageBank(const fs::path& imagesDir);

// ---- Fonts (art/fonts/NAME.txt) --------------------------------------------

// The DRMVL.FNT data from the font files in `fontsDir`.
Bytes BuildFontFile(const fs::path& fontsDir);

// ---- Island shape sets (art/islands/SH1.txt, SH2.txt) ----------------------

// The data of one shape set file.
Bytes BuildShapeSet(const fs::path& path);

// Re-reads built shape-set data through the game's rules; the first broken
// rule is returned, empty when all hold.
std::string CheckShapeSetData(const Bytes& data);

// ---- The art sheet ---------------------------------------------------------

struct BuiltData {
    Bytes bank;
    Bytes fonts;
    std::array<Bytes, 2> shapeSets;
};

void WriteArtSheet(const fs::path& png, const BuiltData& data);

// ---- Pictures as PNG -------------------------------------------------------

// The game's default colours, 6-bit levels.
inline constexpr std::uint8_t DefaultPalette[16][3] = {
    {0, 0, 42},   {0, 0, 0},    {18, 18, 44}, {6, 42, 42},  {35, 25, 0},   {44, 34, 7},   {63, 63, 63}, {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {9, 38, 5},   {21, 63, 63}, {63, 21, 21}, {21, 63, 63}, {63, 63, 21}, {63, 63, 63}};

// Palette indices, `width` a row, as a 4-bit palette PNG in the default
// colours; index `transparent` (when 0 to 15) is see-through.
void WriteIndexedPng(const fs::path& path, int width, int height, const std::vector<std::uint8_t>& px,
                     int transparent = -1);

// The program's icon, `size` pixels square: the anchor shield at the left
// end of the title picture, scaled up by whole steps and centred.
void WriteIcon(const fs::path& png, const Bytes& bank, int size);
// The same shield as a scalable picture laid out as the 64-pixel icon, each
// pixel a square: drawn at 64 pixels it is that icon.
void WriteSvgIcon(const fs::path& svg, const Bytes& bank);

}  // namespace artc
