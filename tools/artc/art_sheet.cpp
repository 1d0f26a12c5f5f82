// SPDX-License-Identifier: GPL-2.0-or-later
// The art sheet: every picture three times its size, put on the background
// and with the put actions the game uses it with, and a specimen of each font.
// Drawn into a frame buffer of its own and saved as a palette PNG.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "artc.h"
#include "label_font.h"

namespace artc {

namespace {

// The enlargement Sheet::add uses by default; fonts are shown at 2 and the title letters at 1.
constexpr int Scale = 3;
constexpr int SheetWidth = 2200;
constexpr int Margin = 24;
constexpr int Gap = 20;
// Colours here are palette indices and must stay within 0..15, as the sheet is saved with four
// bits a pixel.
constexpr std::uint8_t SheetBackground = 8;
constexpr std::uint8_t Water = 9;
constexpr std::uint8_t GridLine = 14;

// How a picture's colour index is combined with the one already in the frame; PutImage does the
// arithmetic.
enum class Put { Or, And, Preset, Pset, Xor };

// A frame buffer of palette indices.
struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> px;

    Frame(int w, int h, std::uint8_t fill) : width(w), height(h), px(static_cast<std::size_t>(w * h), fill) {}
    // Points outside the frame are dropped, so lines and scribbles may run over an edge.
    void set(int x, int y, std::uint8_t c) {
        if (x >= 0 && y >= 0 && x < width && y < height) px[static_cast<std::size_t>(y * width + x)] = c;
    }
    // Unlike set, this does not check its position; the caller must stay inside the frame.
    std::uint8_t get(int x, int y) const { return px[static_cast<std::size_t>(y * width + x)]; }
    // Both corners are included: from 2 to 18 is 17 pixels.
    void fill(int x0, int y0, int x1, int y1, std::uint8_t c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) set(x, y, c);
    }
};

// Combines the picture with the frame bit by bit. With water 9 in the frame and 12 in the picture,
// Or gives 13, And 8, Preset 3, Pset 12 and Xor 5.
void PutImage(Frame& f, int x0, int y0, const Pixels& p, Put action) {
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            // Cuts the picture at the right and bottom edges before get reads the frame. The
            // starting corner must not be negative.
            if (x0 + x >= f.width || y0 + y >= f.height) continue;
            std::uint8_t s = f.get(x0 + x, y0 + y), v = p.at(x, y), r = v;
            switch (action) {
                case Put::Or: r = s | v; break;
                case Put::And: r = s & v; break;
                // The mask drops the high bits that ~ sets, which keeps the result a palette
                // index: 0 becomes 15.
                case Put::Preset: r = static_cast<std::uint8_t>(~v & 15); break;
                case Put::Pset: r = v; break;
                case Put::Xor: r = s ^ v; break;
            }
            f.set(x0 + x, y0 + y, r);
        }
    }
}

// The same pseudo-random sequence every run, so the sheet does not change
// when the art does not.
struct Dice {
    std::uint32_t state = 12345;
    // The state wraps at 32 bits. The result comes from the upper half because the low bits of
    // such a generator repeat after few steps. k must be above 0.
    int roll(int k) {  // 0 .. k-1
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(k));
    }
};

void Line(Frame& f, int x1, int y1, int x2, int y2, std::uint8_t c) {
    // One step for each pixel of the longer direction, both ends included. From (0,0) to (4,2)
    // there are 4 steps, and y runs 0, 0, 1, 1, 2. When both ends coincide, n is 0 and the tests
    // below avoid dividing by it, leaving a single dot.
    int n = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int i = 0; i <= n; ++i) {
        f.set(x1 + (n ? (x2 - x1) * i / n : 0), y1 + (n ? (y2 - y1) * i / n : 0), c);
    }
}

// Lines over a cell as a miss (splash colours) or a hit (fire colours) leaves it.
void Scribble(Frame& f, int x, int y, bool fire, Dice& dice) {
    // White, 15, stands twice so that it is drawn about half the time.
    static constexpr std::uint8_t Splash[4] = {15, 11, 15, 7};
    for (int i = 0; i < (fire ? 30 : 20); ++i) {
        std::uint8_t c;
        if (fire) {
            // Of the 24 values, 14 gives colour 14, the values 1 to 4 give 15 and the other 19
            // give 12.
            int r = dice.roll(24) + 1;
            c = r == 14 ? 14 : (r > 4 ? 12 : 15);
        } else {
            c = Splash[dice.roll(4)];
        }
        Line(f, x + dice.roll(19), y + dice.roll(19), x + dice.roll(19), y + dice.roll(19), c);
    }
}

// A piece of board: cols x rows cells with their grid lines all round. Cell
// (c, r) (0-based) has its top-left pixel at CellX(c), CellY(r).
int CellPos(int c) { return 2 + 19 * c; }

// A cell is 17 pixels of water after 2 pixels of line. Three columns make 59 pixels: cells at
// 2..18, 21..37 and 40..56, and the closing line at 57 and 58. The frame starts filled with the
// line colour, so only the water has to be painted.
Frame Board(int cols, int rows, bool fired) {
    Frame f(19 * cols + 2, 19 * rows + 2, GridLine);
    // New dice for each board, so boards of equal size carry the same scribbles and pictures can
    // be compared on them.
    Dice dice;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            f.fill(CellPos(c), CellPos(r), CellPos(c) + 16, CellPos(r) + 16, Water);
            // Hits and misses alternate like a chessboard. Starting one pixel up and left lets the
            // 19-pixel scribble reach one pixel past the cell on every side.
            if (fired) Scribble(f, CellPos(c) - 1, CellPos(r) - 1, (r + c) % 2 == 1, dice);
        }
    }
    if (fired) {  // scribbles stray over the grid lines a little; keep the lines
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                if (x % 19 < 2 || y % 19 < 2) f.set(x, y, GridLine);
    }
    return f;
}

// ---- Captions --------------------------------------------------------------

int LabelWidth(const std::string& text, int size) { return static_cast<int>(text.size()) * LabelPitch * size; }

void Label(Frame& f, int x, int y, const std::string& text, std::uint8_t colour, int size) {
    for (char ch : text) {
        // A character without a glyph draws nothing but still takes its place, so the rest of the
        // text stays aligned.
        if (const LabelGlyph* g = FindLabelGlyph(ch)) {
            for (int r = 0; r < LabelGlyphHeight; ++r)
                for (int c = 0; c < LabelGlyphWidth; ++c)
                    if (g->rows[static_cast<std::size_t>(r)][c] == '#') f.fill(x + c * size, y + r * size, x + c * size + size - 1, y + r * size + size - 1, colour);
        }
        x += LabelPitch * size;
    }
}

// ---- Layout: scenes in rows, left to right --------------------------------

struct Sheet {
    // A tall work area. WriteArtSheet saves just the used height, and anything below row 11,999 is
    // dropped by Frame::set.
    Frame frame{SheetWidth, 12000, SheetBackground};
    // x and y are where the next scene goes; rowHeight is the tallest scene of the row so far.
    int x = Margin, y = Margin, rowHeight = 0;

    void heading(const std::string& text) {
        newRow();
        y += 10;
        Label(frame, Margin, y, text, 15, 4);
        y += 7 * 4 + 16;
    }
    // x beyond the margin means that the row holds a scene. On an empty row y does not move, so
    // calling this twice leaves no extra gap.
    void newRow() {
        if (x > Margin) y += rowHeight + Gap;
        x = Margin;
        rowHeight = 0;
    }
    // A scene drawn at `scale` with a caption of up to two lines under it.
    void add(const Frame& scene, const std::string& caption, const std::string& caption2 = "", int scale = Scale) {
        // The widest of scene and captions counts, so a long caption does not run into the next
        // scene.
        int w = std::max({scene.width * scale, LabelWidth(caption, 2), LabelWidth(caption2, 2)});
        // The captions add 48 pixels: a gap of 8 and two lines of 20. The space is kept even when
        // the second caption is empty.
        int h = scene.height * scale + 8 + 2 * (7 * 2 + 6);
        // The row is ended before anything is drawn, since newRow changes both x and y.
        if (x + w > SheetWidth - Margin) newRow();
        for (int sy = 0; sy < scene.height * scale; ++sy)
            for (int sx = 0; sx < scene.width * scale; ++sx) frame.set(x + sx, y + sy, scene.get(sx / scale, sy / scale));
        Label(frame, x, y + scene.height * scale + 8, caption, 15, 2);
        Label(frame, x, y + scene.height * scale + 8 + 20, caption2, 7, 2);
        x += w + Gap;
        rowHeight = std::max(rowHeight, h);
    }
    // Adds the height of a row still open; after newRow that part is 0.
    int usedHeight() const { return y + rowHeight + Margin; }
};

// `offset` counts bytes from the start of the bank. A picture that does not fit there is reported
// through Fail.
Pixels Picture(const BuiltData& d, int offset) {
    Pixels p;
    if (!UnpackImage(d.bank, static_cast<std::size_t>(offset), p)) Fail("art sheet", "image bank", "picture outside the data");
    return p;
}

// A picture put on a piece of board one cell inside its edge.
Frame OnBoard(const Pixels& p, bool fired, Put action, const Pixels* under = nullptr) {
    // Adding the 2 line pixels makes the size a multiple of 19: a 93-pixel picture covers 95 / 19
    // = 5 cells, and one free cell at each end makes 7.
    int cols = (p.width + 2) / 19 + 2, rows = (p.height + 2) / 19 + 2;
    Frame f = Board(cols, rows, fired);
    // Goes on first, so that `action` combines the main picture with this one and not with bare
    // water.
    if (under) PutImage(f, CellPos(1), CellPos(1), *under, Put::Pset);
    PutImage(f, CellPos(1), CellPos(1), p, action);
    return f;
}

void AddShips(Sheet& s, const BuiltData& d) {
    static const char* Names[9] = {"", "AIRCRAFT CARRIER", "DRUMVALLOR", "DESTROYER", "CRUISER", "MINE SWEEPER", "SUBMARINE", "SPY SHIP", "PATROL BOAT"};
    // Byte offsets into the bank, which must agree with the sizes in BankIndex: 1864 bytes at 0
    // put the next picture at 1864, and its 1732 bytes put the one after at 3596. Entry 0 is a
    // filler, so that k runs from 1 as in Names.
    static constexpr int Vertical[9] = {0, 0, 3596, 5172, 6748, 7892, 9036, 10180, 10960};
    static constexpr int Horizontal[9] = {0, 1864, 4488, 6064, 7412, 8556, 9700, 10616, 11396};
    s.heading("SHIPS");
    for (int k = 1; k <= 8; ++k) {
        Pixels v = Picture(d, Vertical[k]), h = Picture(d, Horizontal[k]);
        s.add(OnBoard(v, false, Put::Pset), Names[k], "PSET ON THE BOARD");
        s.add(OnBoard(v, false, Put::And), "AND", "OVER WATER");
        s.add(OnBoard(v, true, Put::And), "AND OVER", "FIRED CELLS");
        // The submarine also gets the inverted and XOR forms.
        if (k == 6) {
            s.add(OnBoard(v, false, Put::Preset), "PRESET", "SUBMERGED");
            s.add(OnBoard(v, false, Put::Xor), "XOR", "OVER WATER");
        }
        s.add(OnBoard(h, false, Put::Pset), "TURNED", "PSET");
    }
}

void AddMarkers(Sheet& s, const BuiltData& d) {
    s.heading("MINE, SHOT MARKER, SWEEP FRAME");
    Pixels mine = Picture(d, 29240), marker = Picture(d, 11740), patrol = Picture(d, 10960);
    s.add(OnBoard(mine, false, Put::Pset), "MINE", "PSET");
    s.add(OnBoard(mine, false, Put::And), "MINE AND", "OVER WATER");
    s.add(OnBoard(mine, true, Put::And), "MINE AND", "OVER FIRED");
    s.add(OnBoard(marker, false, Put::Xor), "MARKER XOR", "ON WATER");
    s.add(OnBoard(marker, true, Put::Xor), "MARKER XOR", "ON FIRED");
    s.add(OnBoard(marker, false, Put::Xor, &patrol), "MARKER XOR", "ON A SHIP");

    Pixels sweeper[2] = {Picture(d, 7892), Picture(d, 8556)};
    // Index 0 is the vertical form and 1 the horizontal, in step with `o` below.
    Pixels top[2] = {Picture(d, 29450), Picture(d, 29850)}, side[2] = {Picture(d, 29482), Picture(d, 29902)};
    for (int o = 0; o < 2; ++o) {
        bool vertical = o == 0;
        // The sweeper covers three cells in a row. A ring of one cell for the frame and another of
        // plain board make 5 by 7.
        Frame f = Board(vertical ? 5 : 7, vertical ? 7 : 5, false);
        int x = CellPos(2), y = CellPos(2);
        PutImage(f, x, y, sweeper[o], Put::Pset);
        // Distances from the sweeper's corner to the far edges of the frame. In the vertical case
        // the columns run from -19 to 35, the 55 pixels of the top picture, and the rows from -19
        // to 73.
        int far = vertical ? 73 : 35, right = vertical ? 35 : 73;
        PutImage(f, x - 19, y - 19, top[o], Put::Xor);
        PutImage(f, x - 19, y + far, top[o], Put::Xor);
        // The sides start one row below the top edge and end one row above the bottom one. If they
        // shared the corner pixels, the second XOR would wipe them out again.
        PutImage(f, x - 19, y - 18, side[o], Put::Xor);
        PutImage(f, x + right, y - 18, side[o], Put::Xor);
        s.add(f, "SWEEP FRAME XOR", vertical ? "VERTICAL" : "HORIZONTAL");
    }
}

void AddIslands(Sheet& s, const BuiltData& d) {
    for (int set = 0; set < 2; ++set) {
        s.heading(set == 0 ? "ISLANDS, DRMVL.SH1" : "ISLANDS, DRMVL.SH2");
        const Bytes& data = d.shapeSets[static_cast<std::size_t>(set)];
        for (int k = 0; k < ShapeCount; ++k) {
            ShapeRecord r = ReadShapeRecord(data, k);
            Pixels p;
            // The record holds its picture's place in 16-bit words, so it is doubled to a byte
            // offset: word 100 is byte 200.
            if (!UnpackImage(data, static_cast<std::size_t>(r.picture) * 2, p)) Fail("art sheet", "shape set", "picture outside the data");
            s.add(OnBoard(p, false, Put::Pset), "SHAPE " + std::to_string(k), std::to_string(r.cells) + " CELLS");
        }
    }
}

void AddLargePictures(Sheet& s, const BuiltData& d) {
    s.heading("STRIP, TITLE, END OF GAME");
    Pixels strip = Picture(d, 11948), end = Picture(d, 20616), title = Picture(d, 26332);
    Frame a(strip.width + 8, strip.height + 8, 0);
    // XOR with colour 0 leaves the picture's own colours, and the 4-pixel border shows where it
    // ends.
    PutImage(a, 4, 4, strip, Put::Xor);
    s.add(a, "STRIP XOR", "ON COLOUR 0");
    Frame b(title.width + 8, title.height + 8, 0);
    PutImage(b, 4, 4, title, Put::Xor);
    s.add(b, "TITLE XOR", "ON COLOUR 0");
    Frame c(end.width + 8, end.height + 8, Water);
    PutImage(c, 4, 4, end, Put::Pset);
    s.add(c, "END OF GAME PSET", "ON COLOUR 9");
}

// Text as the game's renderer draws it: ink only, at a pitch.
void DrawGlyphs(Frame& f, const Bytes& fonts, int font, const std::string& text, int x, int y, int pitch, std::uint8_t colour) {
    for (char ch : text) {
        // A font has 128 glyphs, so the code is cut to seven bits to stay inside it.
        int code = static_cast<unsigned char>(ch) & 127;
        for (int r = 0; r < GlyphBytes; ++r) {
            // Fonts follow one another, 2048 bytes each, with 16 bytes a glyph. Row 0 of `A`, code
            // 65, in font 2 is byte 4096 + 1040 = 5136.
            std::uint8_t bits = fonts[static_cast<std::size_t>(font * FontBytes + code * GlyphBytes + r)];
            for (int c = 0; c < 8; ++c)
                if (bits & (0x80 >> c)) f.set(x + c, y + r, colour);
        }
        x += pitch;
    }
}

void Shadowed(Frame& f, const Bytes& fonts, int font, const std::string& text, int x, int y, int pitch, std::uint8_t light) {
    // Drawn from back to front, so the text itself, drawn last, covers both shadows. Under white
    // text the nearer shadow is as dark as the far one.
    DrawGlyphs(f, fonts, font, text, x + 2, y + 2, pitch, 1);
    DrawGlyphs(f, fonts, font, text, x + 1, y + 1, pitch, light == 15 ? 1 : 9);
    DrawGlyphs(f, fonts, font, text, x, y, pitch, light);
}

void AddFonts(Sheet& s, const BuiltData& d) {
    struct Specimen {
        int font, pitch;
        std::uint8_t colour;
        const char* sample;
    };
    static constexpr Specimen Specimens[] = {
        {0, 9, 14, "Sweeping for enemy mines."}, {1, 8, 14, "Left button fires, right button: menu"},
        {2, 6, 14, "Shots 12 Hits 5 Misses 7 Ratio 41%"}, {3, 10, 14, "Enter your name:"},
        {4, 9, 14, "Sorry, No High Scores Yet!"},       {5, 9, 15, "Place your Aircraft Carrier..."},
        {6, 8, 14, "Admiral Brightwater"},
    };
    s.heading("FONTS, AT THEIR PITCH");
    std::string all;
    // Codes 33 to 126 are 94 characters, shown below as two lines of 47.
    for (int c = 33; c <= 126; ++c) all += static_cast<char>(c);
    for (const Specimen& sp : Specimens) {
        const int width = 94 * sp.pitch + 12;
        // Three lines start at rows 4, 24 and 44; the last, 16 rows high with a shadow 2 lower,
        // ends within the 64.
        Frame f(std::max(width, 40 * sp.pitch + 12), 64, 0);
        Shadowed(f, d.fonts, sp.font, sp.sample, 4, 4, sp.pitch, sp.colour);
        Shadowed(f, d.fonts, sp.font, all.substr(0, 47), 4, 24, sp.pitch, sp.colour);
        Shadowed(f, d.fonts, sp.font, all.substr(47), 4, 44, sp.pitch, sp.colour);
        // Codes 16 and 17 are this font's two triangles. They lie outside the range listed in
        // `all`, so they are added at the right of the first line.
        if (sp.font == Thin8x8) DrawGlyphs(f, d.fonts, sp.font, "\x10 \x11", width - 40, 4, sp.pitch, 15);
        s.add(f, FontNames[static_cast<std::size_t>(sp.font)], "PITCH " + std::to_string(sp.pitch), 2);
        s.newRow();
    }
}

// One THICK letter as the title draws it: each ink pixel of rows 1 to 15 a
// lattice point, joined to its ink neighbours; diagonals in a second colour.
void AddTitleLetter(Sheet& s, const BuiltData& d, char letter) {
    constexpr int XScale = 14, YScale = 21, Thick = 4;
    Frame f(8 * XScale + 16, 16 * YScale + 8, 0);
    // Answers false for places outside the glyph, so the neighbour tests below need no edge cases.
    // Row 0 does not count.
    auto ink = [&](int r, int j) {
        if (r < 1 || r > 15 || j < 0 || j > 7) return false;
        return (d.fonts[static_cast<std::size_t>(Thick * FontBytes + letter * GlyphBytes + r)] & (0x80 >> j)) != 0;
    };
    // Row 1 is the first drawn, and this start puts it at -17 + 21 = 4, just inside the frame.
    const int x0 = 8, y0 = -YScale + 4;
    for (int r = 1; r <= 15; ++r) {
        int py = y0 + YScale * r;
        for (int j = 0; j < 8; ++j) {
            if (!ink(r, j)) continue;
            int px = x0 + XScale * j;
            f.set(px, py, 14);
            // Looks left and upwards only. Every pair of neighbours is then joined once, by
            // whichever of the two comes later.
            if (ink(r, j - 1)) Line(f, px, py, px - XScale, py, 14);
            if (ink(r - 1, j)) Line(f, px, py, px, py - YScale, 14);
            if (ink(r - 1, j - 1)) Line(f, px, py, px - XScale, py - YScale, 12);
            if (ink(r - 1, j + 1)) Line(f, px, py, px + XScale, py - YScale, 12);
        }
    }
    s.add(f, std::string("THICK ") + letter, "TITLE WIREFRAME", 1);
}

}  // namespace

// Saves one index per byte in `px` as a 16-colour PNG. A `transparent` outside 0..15 leaves every
// colour opaque.
void WriteIndexedPng(const fs::path& path, int width, int height, const std::vector<std::uint8_t>& px,
                     int transparent) {
    FILE* file = std::fopen(path.string().c_str(), "wb");
    if (!file) Fail(path.string(), "picture", "cannot be written");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point with a value other than 0, so failures
    // of the calls below end up here.
    if (setjmp(png_jmpbuf(png))) {
        std::fclose(file);
        Fail(path.string(), "picture", "PNG writing failed");
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[16];
    for (int i = 0; i < 16; ++i) {
        // Palette levels run from 0 to 63 and PNG wants 0 to 255: 42 becomes 170.
        colours[i].red = static_cast<png_byte>(DefaultPalette[i][0] * 255 / 63);
        colours[i].green = static_cast<png_byte>(DefaultPalette[i][1] * 255 / 63);
        colours[i].blue = static_cast<png_byte>(DefaultPalette[i][2] * 255 / 63);
    }
    png_set_PLTE(png, info, colours, 16);
    png_byte alpha[16];
    if (transparent >= 0 && transparent < 16) {
        std::fill(alpha, alpha + 16, png_byte{255});
        alpha[transparent] = 0;
        // The list may stop at the last entry that is not opaque, as PNG takes the remaining
        // colours as opaque. It must be set before png_write_info, which writes it out.
        png_set_tRNS(png, info, alpha, transparent + 1, nullptr);
    }
    png_write_info(png, info);
    // Two pixels share a byte, and an odd width rounds up: 5 pixels take 3 bytes.
    std::vector<png_byte> row(static_cast<std::size_t>((width + 1) / 2));
    for (int y = 0; y < height; ++y) {
        // The pixels are ORed in, so the bits of the row before must go first. The left pixel
        // takes the high half: 9 then 14 gives 0x9E.
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < width; ++x)
            row[static_cast<std::size_t>(x / 2)] |=
                static_cast<png_byte>(px[static_cast<std::size_t>(y * width + x)] << (x % 2 ? 0 : 4));
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

void WriteArtSheet(const fs::path& png, const BuiltData& data) {
    Sheet s;
    AddShips(s, data);
    AddMarkers(s, data);
    AddIslands(s, data);
    AddLargePictures(s, data);
    AddFonts(s, data);
    AddTitleLetter(s, data, 'D');
    AddTitleLetter(s, data, 'R');
    s.newRow();
    // Rows are stored from the top, so passing a smaller height simply leaves off the unused
    // bottom of the frame. The limit keeps the writer from reading past px when the scenes run
    // beyond it.
    WriteIndexedPng(png, s.frame.width, std::min(s.usedHeight(), s.frame.height), s.frame.px);
}

}  // namespace artc
