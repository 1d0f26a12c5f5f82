// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/png_writer.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/pc/files.h"
#include "platform/pc/palette.h"

namespace {

// libpng reports errors by longjmp; everything it touches after setjmp is
// kept in this one record so no destructor is skipped.
struct PngWrite {
    // All three start null, so the destructor releases just what was made before an early return.
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWrite() {
        // libpng's structures go before the file they write to.
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
        if (file) std::fclose(file);
    }
};

bool Write(PngWrite& w, const std::uint8_t* indices, int width, int height, const png_color* colours) {
    // An error in any libpng call below lands here a second time and returns false. The calls stay
    // in this function because the jump needs its frame still active.
    if (setjmp(png_jmpbuf(w.png))) return false;
    png_init_io(w.png, w.file);
    png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(w.png, w.info, colours, 16);
    png_write_info(w.png, w.info);
    for (int y = 0; y < height; ++y)
        png_write_row(w.png, const_cast<png_bytep>(indices + static_cast<std::size_t>(y) * width));
    png_write_end(w.png, w.info);
    return true;
}

}  // namespace

bool WriteIndexedPng(const std::string& path, const std::uint8_t* indices, int width, int height,
                     const std::int32_t packedPalette[16]) {
    // Refused before the file is opened.
    if (!indices || width <= 0 || height <= 0) return false;
    png_color colours[16];
    for (int i = 0; i < 16; ++i) {
        const PaletteColour c = UnpackColour(packedPalette[i]);
        colours[i].red = static_cast<png_byte>(Level6To8(c.red));
        colours[i].green = static_cast<png_byte>(Level6To8(c.green));
        colours[i].blue = static_cast<png_byte>(Level6To8(c.blue));
    }
    // Declared ahead of every later return, so each one cleans up through the destructor.
    PngWrite w;
    w.file = OpenOutputFile(path);
    if (!w.file) return false;
    // With no handlers given, libpng's default error routine prints its message and then jumps to
    // the point Write set.
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!w.png) return false;
    w.info = png_create_info_struct(w.png);
    if (!w.info) return false;
    const bool ok = Write(w, indices, width, height, colours);
    // Buffered bytes may reach the disk only now, so a full disk can show up here; the destructor
    // ignores what fclose returns.
    return ok && std::fflush(w.file) == 0;
}
