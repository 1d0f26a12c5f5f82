// SPDX-License-Identifier: GPL-2.0-or-later
// Reads back an indexed PNG written by a screenshot: the index of every
// pixel and the 8-bit colours of the palette.
#pragma once

#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Loads a palette PNG through libpng into plain vectors, so that a test can compare pixels by
// index or by colour. ReadIndexedPng opens the file and creates the libpng structures, Decode
// fills the result, and Reading releases whatever had been acquired on each way out. The result
// counts only when ok is true, since a failure midway can leave some members filled.
struct DecodedPng {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<std::uint8_t> indices;           // row-major
    std::vector<std::array<int, 3>> palette;     // red, green, blue 0..255

    // Row y starts y * width entries in: with a width of 640, pixel (5, 2) is entry 1285. The
    // range is not checked, so x and y must lie inside the picture.
    int IndexAt(int x, int y) const { return indices[static_cast<std::size_t>(y * width + x)]; }
    std::array<int, 3> ColourAt(int x, int y) const { return palette[static_cast<std::size_t>(IndexAt(x, y))]; }
};

namespace png_reader_detail {

struct Reading {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~Reading() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
};

inline bool Decode(Reading& r, DecodedPng& out) {
    // libpng reports an error by jumping back to this point, which must therefore be set before
    // the calls below. Reading belongs to the caller, so its cleanup still runs afterwards.
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_init_io(r.png, r.file);
    png_read_info(r.png, r.info);
    if (png_get_color_type(r.png, r.info) != PNG_COLOR_TYPE_PALETTE) return false;
    // Unpack 1, 2 and 4-bit indices to one byte each.
    if (png_get_bit_depth(r.png, r.info) < 8) png_set_packing(r.png);
    // Puts the unpacking into effect; it has to come before the rows are read, as they are stored
    // at one byte per pixel.
    png_read_update_info(r.png, r.info);
    out.width = static_cast<int>(png_get_image_width(r.png, r.info));
    out.height = static_cast<int>(png_get_image_height(r.png, r.info));
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(r.png, r.info, &colours, &count);
    // Copied because the colours belong to libpng's structures, which are gone once Reading is
    // destroyed.
    for (int i = 0; i < count; ++i) out.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
    out.indices.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) png_read_row(r.png, out.indices.data() + static_cast<std::size_t>(y) * out.width, nullptr);
    png_read_end(r.png, nullptr);
    return true;
}

}  // namespace png_reader_detail

inline DecodedPng ReadIndexedPng(const std::string& path) {
    DecodedPng out;
    png_reader_detail::Reading r;
    r.file = std::fopen(path.c_str(), "rb");
    if (!r.file) return out;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!r.png) return out;
    r.info = png_create_info_struct(r.png);
    if (!r.info) return out;
    out.ok = png_reader_detail::Decode(r, out);
    return out;
}
