// SPDX-License-Identifier: GPL-2.0-or-later
// The program's icon for desktop menus, drawn from the title picture.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "artc.h"

namespace artc {

namespace {

constexpr std::size_t TitleOffset = 26332;
// The anchor shield: its columns in the title picture and its rows without
// the three-pixel tip of the last row, so that it is 32 pixels tall.
constexpr int ShieldLeft = 2, ShieldWidth = 25, ShieldHeight = 32;
constexpr std::uint8_t Background = 0;
// The scalable icon is laid out as the pixel icon of this size.
constexpr int SvgLayoutSize = 64;

// The shield scaled by whole steps and centred in a square of `size`.
struct IconLayout {
    Pixels title;
    int scale = 1, left = 0, top = 0;
};

IconLayout Layout(const fs::path& file, const Bytes& bank, int size) {
    IconLayout layout;
    if (!UnpackImage(bank, TitleOffset, layout.title) || layout.title.width < ShieldLeft + ShieldWidth ||
        layout.title.height < ShieldHeight)
        Fail(file.string(), "icon", "the title picture is not in the image bank");
    layout.scale = std::max(1, size / ShieldHeight);
    if (ShieldHeight * layout.scale > size || ShieldWidth * layout.scale > size)
        Fail(file.string(), "icon", "too small for the shield");
    layout.left = (size - ShieldWidth * layout.scale) / 2;
    layout.top = (size - ShieldHeight * layout.scale) / 2;
    return layout;
}

}  // namespace

void WriteIcon(const fs::path& png, const Bytes& bank, int size) {
    const IconLayout l = Layout(png, bank, size);
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size * size), Background);
    for (int y = 0; y < ShieldHeight * l.scale; ++y)
        for (int x = 0; x < ShieldWidth * l.scale; ++x)
            px[static_cast<std::size_t>((l.top + y) * size + l.left + x)] = l.title.at(ShieldLeft + x / l.scale, y / l.scale);
    WriteIndexedPng(png, size, size, px, Background);
}

// Each pixel of the shield a square, one path a colour; the ground is left
// out, so it stays see-through.
void WriteSvgIcon(const fs::path& svg, const Bytes& bank) {
    const IconLayout l = Layout(svg, bank, SvgLayoutSize);
    std::map<int, std::string> squares;
    for (int y = 0; y < ShieldHeight; ++y)
        for (int x = 0; x < ShieldWidth; ++x) {
            const int colour = l.title.at(ShieldLeft + x, y);
            if (colour == Background) continue;
            char square[64];
            std::snprintf(square, sizeof square, "M%d %dh%dv%dh-%dz", l.left + x * l.scale, l.top + y * l.scale, l.scale,
                          l.scale, l.scale);
            squares[colour] += square;
        }
    char head[256];
    std::snprintf(head, sizeof head,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<!-- SPDX-License-Identifier: GPL-2.0-or-later -->\n"
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
                  "shape-rendering=\"crispEdges\">\n",
                  SvgLayoutSize, SvgLayoutSize, SvgLayoutSize, SvgLayoutSize);
    std::string text = head;
    for (const auto& [colour, path] : squares) {
        char fill[16];
        std::snprintf(fill, sizeof fill, "#%02x%02x%02x", DefaultPalette[colour][0] * 255 / 63,
                      DefaultPalette[colour][1] * 255 / 63, DefaultPalette[colour][2] * 255 / 63);
        text += std::string("<path fill=\"") + fill + "\" d=\"";
        text += path;
        text += "\"/>\n";
    }
    text += "</svg>\n";
    std::ofstream out(svg, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) Fail(svg.string(), "icon", "cannot be written");
}

}  // namespace artc
