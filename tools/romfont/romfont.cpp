// SPDX-License-Identifier: GPL-2.0-or-later
// Builds the adapter's built-in character sets (code page 437 in 8 x 16,
// 8 x 14 and 8 x 8) from PSF console fonts, placing each glyph at its code
// page 437 position through the font's Unicode table.
//
//   romfont <console font dir> <output .cpp>

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Code page 437 to Unicode, with the graphic characters for 1..31 and 127.
const char32_t Cp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Look-alikes tried when a font lacks the exact code point.
const std::multimap<char32_t, char32_t> Substitutes = {
    {0x25BA, 0x25B6}, {0x25C4, 0x25C0}, {0x25AC, 0x2582}, {0x25AC, 0x2584},
    {0x00DF, 0x03B2}, {0x00B5, 0x03BC}, {0x03A3, 0x2211}, {0x03A9, 0x2126},
    {0x03B5, 0x2208}, {0x03C6, 0x03D5}, {0x03C6, 0x2205}, {0x2219, 0x00B7},
    {0x2219, 0x2022}, {0x00B7, 0x2219}, {0x25A0, 0x25AA}, {0x221F, 0x2514},
    {0x2302, 0x0394}, {0x2310, 0x00AC}, {0x20A7, 0x0050}, {0x207F, 0x006E},
    {0x2022, 0x2219}, {0x263B, 0x263A}, {0x25D9, 0x25D8}, {0x203C, 0x0021},
    {0x00A0, 0x0020},
};

struct PsfFont {
    std::string name;
    int height = 0;
    int bytesPerRow = 1;
    int glyphCount = 0;
    std::vector<std::uint8_t> glyphs;
    std::map<char32_t, int> glyphOf;  // Unicode code point to glyph index
};

bool ReadAll(const std::string& path, std::vector<std::uint8_t>& out) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) return false;
    std::uint8_t chunk[65536];
    int got = 0;
    while ((got = gzread(file, chunk, sizeof chunk)) > 0) out.insert(out.end(), chunk, chunk + got);
    gzclose(file);
    return got == 0 && !out.empty();
}

std::uint32_t Le32(const std::vector<std::uint8_t>& d, std::size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

// PSF1 table: little-endian 16-bit code points per glyph, FFFE opens a
// combining sequence (skipped), FFFF ends the glyph.
void ReadPsf1Table(const std::vector<std::uint8_t>& d, std::size_t at, PsfFont& font) {
    for (int glyph = 0; glyph < font.glyphCount && at + 1 < d.size(); ++glyph) {
        bool inSequence = false;
        while (at + 1 < d.size()) {
            char32_t code = d[at] | d[at + 1] << 8;
            at += 2;
            if (code == 0xFFFF) break;
            if (code == 0xFFFE) inSequence = true;
            else if (!inSequence) font.glyphOf.emplace(code, glyph);
        }
    }
}

// PSF2 table: UTF-8 per glyph, FE opens a combining sequence, FF ends the glyph.
void ReadPsf2Table(const std::vector<std::uint8_t>& d, std::size_t at, PsfFont& font) {
    for (int glyph = 0; glyph < font.glyphCount && at < d.size(); ++glyph) {
        bool inSequence = false;
        while (at < d.size()) {
            std::uint8_t lead = d[at];
            if (lead == 0xFF) { ++at; break; }
            if (lead == 0xFE) { inSequence = true; ++at; continue; }
            int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
            char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
            ++at;
            for (int i = 0; i < extra && at < d.size(); ++i, ++at) code = code << 6 | (d[at] & 0x3F);
            if (!inSequence) font.glyphOf.emplace(code, glyph);
        }
    }
}

std::optional<PsfFont> LoadPsf(const std::string& dir, const std::string& name) {
    std::vector<std::uint8_t> d;
    if (!ReadAll(dir + "/" + name, d)) return std::nullopt;
    PsfFont font;
    font.name = name;
    std::size_t tableAt = 0;
    bool hasTable = false;
    std::size_t glyphBytes = 0;
    std::size_t glyphsAt = 0;
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        font.glyphCount = (d[2] & 1) ? 512 : 256;
        hasTable = (d[2] & 6) != 0;
        font.height = d[3];
        glyphBytes = font.height;
        glyphsAt = 4;
    } else if (d.size() >= 32 && Le32(d, 0) == 0x864AB572) {
        glyphsAt = Le32(d, 8);
        hasTable = (Le32(d, 12) & 1) != 0;
        font.glyphCount = static_cast<int>(Le32(d, 16));
        glyphBytes = Le32(d, 20);
        font.height = static_cast<int>(Le32(d, 24));
        int width = static_cast<int>(Le32(d, 28));
        font.bytesPerRow = (width + 7) / 8;
        if (width != 8) return std::nullopt;  // only 8-dot-wide cells fit the adapter's sets
    } else {
        return std::nullopt;
    }
    tableAt = glyphsAt + glyphBytes * font.glyphCount;
    if (!hasTable || tableAt > d.size() || glyphBytes != static_cast<std::size_t>(font.height)) return std::nullopt;
    font.glyphs.assign(d.begin() + glyphsAt, d.begin() + tableAt);
    if (d[0] == 0x36) ReadPsf1Table(d, tableAt, font);
    else ReadPsf2Table(d, tableAt, font);
    return font;
}

// Where a code's glyph comes from: a font of the chain and its glyph index.
struct GlyphSource {
    const PsfFont* font;
    int glyph;
};

std::optional<GlyphSource> Find(const std::vector<PsfFont>& chain, char32_t code) {
    for (const auto& font : chain) {
        auto found = font.glyphOf.find(code);
        if (found != font.glyphOf.end() && found->second < font.glyphCount) return GlyphSource{&font, found->second};
    }
    return std::nullopt;
}

// The exact code point in any font of the chain first, then a look-alike.
std::optional<GlyphSource> GlyphFor(const std::vector<PsfFont>& chain, char32_t code, bool& substituted) {
    substituted = false;
    if (auto exact = Find(chain, code)) return exact;
    substituted = true;
    auto [first, last] = Substitutes.equal_range(code);
    for (auto it = first; it != last; ++it)
        if (auto alike = Find(chain, it->second)) return alike;
    return std::nullopt;
}

// Samples a 16-line glyph at row centres, for codes no font of the shorter
// size has.
void ScaleRows(const std::uint8_t* tall, std::uint8_t* out, int height) {
    for (int row = 0; row < height; ++row) out[row] = tall[(2 * row + 1) * 16 / (2 * height)];
}

// The shades, lines and blocks of 176..223 must join up, so they come from
// one font.
bool IsLineDrawing(int code) { return code >= 176 && code <= 223; }

std::vector<std::uint8_t> BuildTable(const char* symbol, int h, const std::vector<PsfFont>& chain,
                                     const std::vector<PsfFont>& lineChain,
                                     const std::vector<std::uint8_t>* tallTable) {
    std::vector<std::uint8_t> table(256 * h, 0);
    for (int code = 0; code < 256; ++code) {
        if (code == 0 || code == 32) continue;  // blank by definition
        const unsigned point = static_cast<unsigned>(Cp437[code]);
        bool substituted = false;
        std::optional<GlyphSource> source = GlyphFor(IsLineDrawing(code) ? lineChain : chain, Cp437[code], substituted);
        if (source) {
            if (substituted)
                std::fprintf(stderr, "romfont: note: %s code %d: no U+%04X, using a look-alike from %s\n", symbol,
                             code, point, source->font->name.c_str());
            for (int row = 0; row < h; ++row) table[code * h + row] = source->font->glyphs[source->glyph * h + row];
        } else if (tallTable) {
            std::fprintf(stderr, "romfont: note: %s code %d: no U+%04X, scaled from the 16-line set\n", symbol, code,
                         point);
            ScaleRows(tallTable->data() + code * 16, table.data() + code * h, h);
        } else {
            std::fprintf(stderr, "romfont: note: %s code %d: no U+%04X, left blank\n", symbol, code, point);
        }
    }
    return table;
}

void WriteTable(std::ostream& out, const char* symbol, int h, const std::vector<PsfFont>& chain,
                const std::vector<std::uint8_t>& table) {
    out << "// From";
    for (const auto& font : chain) out << " " << font.name;
    out << "\n";
    out << "const std::uint8_t " << symbol << "[256 * " << h << "] = {\n";
    char hex[8];
    for (int code = 0; code < 256; ++code) {
        out << "   ";
        for (int row = 0; row < h; ++row) {
            std::snprintf(hex, sizeof hex, " 0x%02X,", table[code * h + row]);
            out << hex;
        }
        out << "  // " << code << "\n";
    }
    out << "};\n\n";
}

// One built-in set: its symbol, its height and the fonts it draws from, the
// first giving the letters' look and the others filling its gaps; the line
// drawing codes look in lineFonts first.
struct FontSize {
    const char* symbol;
    int height;
    std::vector<std::string> fonts;
    std::vector<std::string> lineFonts;
};

const std::vector<FontSize> Sizes = {
    {"RomFont8x16", 16, {"default8x16.psf.gz"}, {"default8x16.psf.gz"}},
    {"RomFont8x14", 14, {"lat1-14.psf.gz", "Cyr_a8x14.psf.gz", "iso07.f14.psf.gz", "lat4a-14.psf.gz"},
     {"Cyr_a8x14.psf.gz", "lat1-14.psf.gz"}},
    {"RomFont8x8", 8, {"lat1-08.psf.gz", "Cyr_a8x8.psf.gz", "iso07.f08.psf.gz", "lat4a-08.psf.gz"},
     {"Cyr_a8x8.psf.gz", "lat1-08.psf.gz"}},
};

bool LoadChain(const std::string& dir, const std::vector<std::string>& names, int height,
               std::vector<PsfFont>& chain) {
    for (const auto& name : names) {
        auto font = LoadPsf(dir, name);
        if (!font || font->height != height) {
            std::fprintf(stderr,
                         "romfont: cannot read the console font %s/%s (8 x %d with a Unicode table); "
                         "install Debian's console-data package\n",
                         dir.c_str(), name.c_str(), height);
            return false;
        }
        chain.push_back(std::move(*font));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: romfont <console font dir> <output .cpp>\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::string outPath = argv[2];

    std::string text = "// Generated by romfont from the PSF console fonts; do not edit.\n"
                       "#include \"platform/pc/rom_fonts.h\"\n\n";
    std::vector<std::uint8_t> tallTable;
    std::ostringstream body;
    for (const auto& size : Sizes) {
        std::vector<PsfFont> chain;
        std::vector<PsfFont> lineChain;
        if (!LoadChain(dir, size.fonts, size.height, chain)) return 1;
        if (!LoadChain(dir, size.lineFonts, size.height, lineChain)) return 1;
        auto table = BuildTable(size.symbol, size.height, chain, lineChain, size.height == 16 ? nullptr : &tallTable);
        if (size.height == 16) tallTable = table;
        WriteTable(body, size.symbol, size.height, chain, table);
    }

    std::ofstream out(outPath, std::ios::binary);
    out << text << body.str();
    out.close();
    if (!out) {
        std::fprintf(stderr, "romfont: cannot write %s\n", outPath.c_str());
        std::remove(outPath.c_str());
        return 1;
    }
    return 0;
}
