// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop icons drawn by the data tool from the title picture: each is
// as large as its name says, shows the title's anchor shield scaled by whole
// steps and centred, and is see-through around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "art_formats.h"
#include "support/png_reader.h"

namespace {

namespace fs = std::filesystem;

fs::path IconFile(int size) {
    return fs::path(DRMVL_DATA_DIR).parent_path() / "icons" / ("drmvl-" + std::to_string(size) + ".png");
}

// The alpha of each palette entry, from the file's tRNS chunk (255 where it
// gives none); empty when the file is no PNG.
std::vector<int> PaletteAlpha(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 8) return {};
    std::vector<int> alpha(16, 255);
    for (std::size_t at = 8; at + 8 <= bytes.size();) {
        const std::size_t length = static_cast<std::size_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
        const std::string type(bytes.begin() + static_cast<long>(at) + 4, bytes.begin() + static_cast<long>(at) + 8);
        if (type == "tRNS")
            for (std::size_t i = 0; i < length && i < 16 && at + 8 + i < bytes.size(); ++i) alpha[i] = bytes[at + 8 + i];
        at += 12 + length;
    }
    return alpha;
}

TEST(Icons, EachSizeShowsTheTitleShieldOnASeeThroughGround) {
    std::ifstream in(fs::path(DRMVL_DATA_DIR) / "DRMVL.IMG", std::ios::binary);
    const artc::Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(file.size(), 7u);
    const artc::Bytes bank(file.begin() + 7, file.end());
    artc::Pixels title;
    ASSERT_TRUE(artc::UnpackImage(bank, 26332, title));
    constexpr int ShieldLeft = 2, ShieldWidth = 25, ShieldHeight = 32;

    for (int size : {32, 48, 64, 128, 256}) {
        SCOPED_TRACE("icon " + std::to_string(size));
        const DecodedPng icon = ReadIndexedPng(IconFile(size).string());
        ASSERT_TRUE(icon.ok);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        const std::vector<int> alpha = PaletteAlpha(IconFile(size));
        ASSERT_EQ(alpha.size(), 16u);
        EXPECT_EQ(alpha[0], 0) << "the ground is see-through";
        EXPECT_EQ(alpha[14], 255) << "the shield is not";

        const int scale = std::max(1, size / ShieldHeight);
        const int left = (size - ShieldWidth * scale) / 2, top = (size - ShieldHeight * scale) / 2;
        int mismatches = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const int sx = (x - left) / scale, sy = (y - top) / scale;
                const bool inside = x >= left && y >= top && sx < ShieldWidth && sy < ShieldHeight;
                const int expected = inside ? title.at(ShieldLeft + sx, sy) : 0;
                mismatches += icon.IndexAt(x, y) != expected;
            }
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(icon.IndexAt(size / 2, top), 14) << "the shield's yellow rim at the top";
    }
}

}  // namespace
