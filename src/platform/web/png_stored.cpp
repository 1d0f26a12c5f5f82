// SPDX-License-Identifier: GPL-2.0-or-later
// The page has no libpng: screenshots of the script are written as indexed
// PNG files whose image data are stored deflate blocks, which every reader
// takes. (F12 in the page lets the browser compress its own PNG.)
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/pc/files.h"
#include "platform/pc/palette.h"
#include "platform/png_writer.h"

namespace {

// The running CRC-32 without its closing inversion, which Chunk applies.
std::uint32_t Crc(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0xFFFFFFFFu) {
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is mixed in only when a 1 is shifted out, without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

// High byte first, as PNG wants its numbers: 320 becomes 00 00 01 40.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    // The length counts the data alone, while the CRC covers type and data, so the start is marked
    // after the length. An index stays good when the inserts below move the buffer.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc(&out[start], out.size() - start) ^ 0xFFFFFFFFu);
}

// A zlib stream of stored blocks.
std::vector<std::uint8_t> Stored(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> out = {0x78, 0x01};
    std::size_t at = 0;
    // The body runs once even for empty input, since the stream needs a final block.
    do {
        // A stored block's length has 16 bits: 70000 bytes become blocks of 65535 and 4465.
        const std::size_t size = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + size == raw.size();
        out.push_back(last ? 1 : 0);
        // The length and its complement go low byte first, unlike the numbers from Put32.
        out.push_back(static_cast<std::uint8_t>(size));
        out.push_back(static_cast<std::uint8_t>(size >> 8));
        out.push_back(static_cast<std::uint8_t>(~size));
        out.push_back(static_cast<std::uint8_t>(~size >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    } while (at < raw.size());
    // Adler-32 of the raw bytes, without the block headers; reducing at each step keeps both sums
    // below 65521.
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    Put32(out, (b << 16) | a);
    return out;
}

}  // namespace

bool WriteIndexedPng(const std::string& path, const std::uint8_t* indices, int width, int height,
                     const std::int32_t packedPalette[16]) {
    if (!indices || width <= 0 || height <= 0) return false;
    std::vector<std::uint8_t> header;
    Put32(header, static_cast<std::uint32_t>(width));
    Put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8-bit indices, no interlace
    std::vector<std::uint8_t> colours;
    // Sixteen entries make a 48-byte palette, so the indices must stay within 0 to 15.
    for (int i = 0; i < 16; ++i) {
        const PaletteColour c = UnpackColour(packedPalette[i]);
        colours.insert(colours.end(), {static_cast<std::uint8_t>(Level6To8(c.red)),
                                       static_cast<std::uint8_t>(Level6To8(c.green)),
                                       static_cast<std::uint8_t>(Level6To8(c.blue))});
    }
    std::vector<std::uint8_t> raw;
    // Each row takes one byte more than its width, for the filter type in front.
    raw.reserve(static_cast<std::size_t>(width + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), indices + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                   indices + static_cast<std::size_t>(y + 1) * static_cast<std::size_t>(width));
    }
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The order matters: header first, palette before the image data, empty end chunk last.
    Chunk(png, "IHDR", header);
    Chunk(png, "PLTE", colours);
    Chunk(png, "IDAT", Stored(raw));
    Chunk(png, "IEND", {});
    std::FILE* file = OpenOutputFile(path);
    if (!file) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Closing comes first in the test so that it happens after a short write too; buffered bytes
    // may also fail only then.
    return std::fclose(file) == 0 && written;
}
