// SPDX-License-Identifier: GPL-2.0-or-later
// The binary forms of the game's data files: loadable file wrapper, image
// buffers, the image bank's index, island shape records and the font file.
// Header-only so the data tests can decode the built files with the same
// rules the tool writes them by.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The game's own definitions of the bank, the fonts and the island shapes.
#include "core/game_state.h"
#include "core/image_bank.h"
#include "setup/islands.h"
#include "setup/shape_set_check.h"
#include "text/text.h"

namespace artc {

using Bytes = std::vector<std::uint8_t>;

// ---- Loadable file form ----------------------------------------------------

constexpr std::uint8_t LoadableId = 0xFD;
constexpr int LoadableHeaderBytes = 7;
// Where the data once lay in memory; the game ignores both.
constexpr std::uint16_t LoadableSegment = 0x9000;
constexpr std::uint16_t LoadableOffset = 0x0000;

inline void PutWord(Bytes& out, std::size_t at, int value) {
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

inline int GetWord(const Bytes& in, std::size_t at) {
    return in[at] | (in[at + 1] << 8);
}

// A signed 16-bit word, as the game reads record fields.
inline int GetSignedWord(const Bytes& in, std::size_t at) {
    int v = GetWord(in, at);
    return v >= 0x8000 ? v - 0x10000 : v;
}

inline Bytes WrapLoadable(const Bytes& data) {
    Bytes file(LoadableHeaderBytes + data.size());
    file[0] = LoadableId;
    PutWord(file, 1, LoadableSegment);
    PutWord(file, 3, LoadableOffset);
    PutWord(file, 5, static_cast<int>(data.size()));
    for (std::size_t i = 0; i < data.size(); ++i) file[LoadableHeaderBytes + i] = data[i];
    return file;
}

// The data of a loadable file; false when the header or length do not fit.
inline bool UnwrapLoadable(const Bytes& file, Bytes& data) {
    if (file.size() < LoadableHeaderBytes || file[0] != LoadableId) return false;
    std::size_t length = static_cast<std::size_t>(GetWord(file, 5));
    if (file.size() != LoadableHeaderBytes + length) return false;
    data.assign(file.begin() + LoadableHeaderBytes, file.end());
    return true;
}

// ---- Image-buffer format ---------------------------------------------------

inline int PlaneRowBytes(int width) { return (width + 7) / 8; }

inline int ImageBytes(int width, int height) { return 4 + 4 * height * PlaneRowBytes(width); }

// A picture as palette indices, row by row.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> index;  // width x height

    std::uint8_t at(int x, int y) const { return index[static_cast<std::size_t>(y * width + x)]; }
};

inline Bytes PackImage(const Pixels& p) {
    Bytes out(static_cast<std::size_t>(ImageBytes(p.width, p.height)), 0);
    PutWord(out, 0, p.width);
    PutWord(out, 2, p.height);
    const int b = PlaneRowBytes(p.width);
    for (int y = 0; y < p.height; ++y) {
        for (int plane = 0; plane < 4; ++plane) {
            std::size_t row = 4 + static_cast<std::size_t>((y * 4 + plane) * b);
            for (int x = 0; x < p.width; ++x) {
                if (p.at(x, y) & (1 << plane)) out[row + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    return out;
}

// The picture at byte `at` of `data`; false if it does not fit in the data.
inline bool UnpackImage(const Bytes& data, std::size_t at, Pixels& p) {
    if (at + 4 > data.size()) return false;
    p.width = GetWord(data, at);
    p.height = GetWord(data, at + 2);
    if (at + static_cast<std::size_t>(ImageBytes(p.width, p.height)) > data.size()) return false;
    const int b = PlaneRowBytes(p.width);
    p.index.assign(static_cast<std::size_t>(p.width * p.height), 0);
    for (int y = 0; y < p.height; ++y) {
        for (int plane = 0; plane < 4; ++plane) {
            std::size_t row = at + 4 + static_cast<std::size_t>((y * 4 + plane) * b);
            for (int x = 0; x < p.width; ++x) {
                if (data[row + x / 8] & (0x80 >> (x % 8))) {
                    p.index[static_cast<std::size_t>(y * p.width + x)] |= static_cast<std::uint8_t>(1 << plane);
                }
            }
        }
    }
    return true;
}

// ---- The image bank --------------------------------------------------------

using ::ImageBankBytes;
constexpr int BankDataBytes = Pic::BankEnd;

// One place of the bank: offset, exact size in bytes and the allowed picture
// sizes. `large` marks the three pictures drawn by the other art source.
struct BankSlot {
    int offset;
    int bytes;
    int minWidth, maxWidth;
    int minHeight, maxHeight;
    const char* what;
    bool large;
};

constexpr std::array<BankSlot, 25> BankIndex = {{
    {Pic::CarrierVertical, 1864, 36, 36, 93, 93, "aircraft carrier, vertical", false},
    {Pic::CarrierHorizontal, 1732, 93, 93, 36, 36, "aircraft carrier, horizontal", false},
    {Pic::ShipVertical[2], 892, 17, 17, 74, 74, "class 2, vertical", false},
    {Pic::ShipHorizontal[2], 684, 74, 74, 17, 17, "class 2, horizontal", false},
    {Pic::ShipVertical[3], 892, 17, 17, 74, 74, "destroyer, vertical", false},
    {Pic::ShipHorizontal[3], 684, 74, 74, 17, 17, "destroyer, horizontal", false},
    {Pic::ShipVertical[4], 664, 17, 17, 55, 55, "cruiser, vertical", false},
    {Pic::ShipHorizontal[4], 480, 55, 55, 17, 17, "cruiser, horizontal", false},
    {Pic::ShipVertical[5], 664, 17, 17, 55, 55, "mine sweeper, vertical", false},
    {Pic::ShipHorizontal[5], 480, 55, 55, 17, 17, "mine sweeper, horizontal", false},
    {Pic::ShipVertical[6], 664, 17, 17, 55, 55, "submarine, vertical", false},
    {Pic::ShipHorizontal[6], 480, 55, 55, 17, 17, "submarine, horizontal", false},
    {Pic::ShipVertical[7], 436, 17, 17, 36, 36, "spy ship, vertical", false},
    {Pic::ShipHorizontal[7], 344, 36, 36, 17, 17, "spy ship, horizontal", false},
    {Pic::ShipVertical[8], 436, 17, 17, 36, 36, "patrol boat, vertical", false},
    {Pic::ShipHorizontal[8], 344, 36, 36, 17, 17, "patrol boat, horizontal", false},
    {Pic::ShotMarker, 208, 17, 17, 17, 17, "shot marker", false},
    {Pic::Strip, 8668, 41, 43, 361, 361, "strip between the boards", true},
    {Pic::EndOfGame, 5716, 1, 640, 1, 480, "end-of-game picture", true},
    {Pic::Title, 2908, 169, 175, 33, 33, "title picture", true},
    {Pic::Mine, 208, 17, 17, 17, 17, "mine", false},
    {Pic::SweepVerticalTop, 32, 55, 55, 1, 1, "sweep frame, vertical top and bottom", false},
    {Pic::SweepVerticalSide, 368, 1, 1, 91, 91, "sweep frame, vertical sides", false},
    {Pic::SweepHorizontalTop, 52, 93, 93, 1, 1, "sweep frame, horizontal top and bottom", false},
    {Pic::SweepHorizontalSide, 216, 1, 1, 53, 53, "sweep frame, horizontal sides", false},
}};

// ---- Island shape sets -----------------------------------------------------

// The records and their rules are the game's own.
using ::ShapeCount;
using ::ShapeRecordWords;
using ::ShapeRecordsBytes;
using ::MaskRows;
using ::ShapeRecord;
using ::ReadShapeRecord;
using ::MaskColumns;
using ::BudgetAlwaysReachable;
using ::CheckShapeSet;
constexpr int FirstSmallShape = FirstReusableShape;

inline void WriteShapeRecord(Bytes& data, int shape, const ShapeRecord& r) {
    std::size_t at = static_cast<std::size_t>(shape * ShapeRecordWords * 2);
    PutWord(data, at, r.cells);
    PutWord(data, at + 2, r.width);
    PutWord(data, at + 4, r.height);
    for (int i = 0; i < MaskRows; ++i) PutWord(data, at + 6 + 2 * static_cast<std::size_t>(i), r.masks[static_cast<std::size_t>(i)]);
    PutWord(data, at + 20, r.picture);
}

// The mask whose reading gives exactly these columns (1-based, ascending),
// or -1 when no mask can: the first hex digit must hold a cell, so a row
// whose cells all lie right of column 4 cannot be expressed.
inline int RowMaskFor(const std::vector<int>& columns) {
    if (columns.empty()) return 0;
    int last = columns.back();
    if (last > 16) return -1;
    int digits = (last + 3) / 4;
    int mask = 0;
    for (int c : columns) mask |= 1 << (4 * digits - c);
    if (MaskColumns(mask) != columns) return -1;
    return mask;
}

// ---- The font file ---------------------------------------------------------

using ::FontBytes;
using ::FontCount;
using ::FontNames;
constexpr int GlyphBytes = FontBytes / 128;
constexpr int FontFileBytes = FontCount * FontBytes;  // 14,336
constexpr int Thin8x8 = 2;
constexpr int ThinInkColumns = 5;  // read at a 6-pixel pitch
constexpr int TriangleRight = 16;
constexpr int TriangleLeft = 17;

}  // namespace artc
