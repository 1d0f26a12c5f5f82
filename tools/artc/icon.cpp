// The program's icon for desktop menus, drawn from the title picture.
#include <algorithm>

#include "artc.h"

namespace artc {

namespace {

constexpr std::size_t TitleOffset = 26332;
// The anchor shield: its columns in the title picture and its rows without
// the three-pixel tip of the last row, so that it is 32 pixels tall.
constexpr int ShieldLeft = 2, ShieldWidth = 25, ShieldHeight = 32;
constexpr std::uint8_t Background = 0;

}  // namespace

void WriteIcon(const fs::path& png, const Bytes& bank, int size) {
    Pixels title;
    if (!UnpackImage(bank, TitleOffset, title) || title.width < ShieldLeft + ShieldWidth || title.height < ShieldHeight)
        Fail(png.string(), "icon", "the title picture is not in the image bank");
    const int scale = std::max(1, size / ShieldHeight);
    if (ShieldHeight * scale > size || ShieldWidth * scale > size) Fail(png.string(), "icon", "too small for the shield");
    const int left = (size - ShieldWidth * scale) / 2, top = (size - ShieldHeight * scale) / 2;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size * size), Background);
    for (int y = 0; y < ShieldHeight * scale; ++y)
        for (int x = 0; x < ShieldWidth * scale; ++x)
            px[static_cast<std::size_t>((top + y) * size + left + x)] = title.at(ShieldLeft + x / scale, y / scale);
    WriteIndexedPng(png, size, size, px, Background);
}

}  // namespace artc
