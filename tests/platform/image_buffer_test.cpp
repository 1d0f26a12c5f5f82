// SPDX-License-Identifier: GPL-2.0-or-later
// SaveRect, PutImage and ImageSize in the four-plane image-buffer format.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/machine_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A screen full of every colour in an irregular pattern.
void PaintPattern() {
    // The mask keeps the sum in 0..15, the range of a four-plane pixel. The x * y / 5 term bends
    // the pattern so that rows are not merely shifted copies of one another. Pixel (10, 5) gives
    // 70 + 15 + 10 = 95, and 95 & 15 is 15.
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) SetPixel(x, y, (x * 7 + y * 3 + x * y / 5) & 15);
}

// An image in the buffer format from its pixel indices, row by row.
Bytes MakeImage(int width, int height, const std::vector<int>& pixels) {
    // A plane row is rounded up to whole bytes: 17 pixels give 24 / 8 = 3 bytes, 16 pixels give 2.
    const int rowBytes = (width + 7) / 8;
    // The buffer starts at zero because the loop below only ever sets bits; clear pixels and
    // padding rely on this fill.
    Bytes image(static_cast<std::size_t>(ImageSize(width, height)), 0);
    // The header is two 16-bit words, width then height, low byte first.
    image[0] = static_cast<std::uint8_t>(width & 0xFF);
    image[1] = static_cast<std::uint8_t>(width >> 8);
    image[2] = static_cast<std::uint8_t>(height & 0xFF);
    image[3] = static_cast<std::uint8_t>(height >> 8);
    // Each image row holds its four plane rows one after another, plane 0 first, behind the 4-byte
    // header. For width 17, the pixel x = 16, y = 1 in plane 2 lands in byte 4 + (1 * 4 + 2) * 3 +
    // 16 / 8 = 24, under mask 0x80.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int plane = 0; plane < 4; ++plane)
                if (pixels[static_cast<std::size_t>(y * width + x)] >> plane & 1)
                    image[static_cast<std::size_t>(4 + (y * 4 + plane) * rowBytes + x / 8)] |=
                        static_cast<std::uint8_t>(0x80 >> (x % 8));
    return image;
}

// The expected size is 4 header bytes plus four plane rows of whole bytes per image row. 36 x 93
// gives 4 + 5 * 4 * 93 = 1864, while the turned 93 x 36 gives 4 + 12 * 4 * 36 = 1732. Widths 8 and
// 9 straddle a byte boundary, and an empty image is still a header.
TEST(ImageSize, FollowsTheFormatForTheBuffersTheGameSizes) {
    struct SizeCase {
        int width, height, bytes;
    };
    // Sizes the game relies on: the largest ship, the spy ship, a board, marker, sweep edges.
    const std::vector<SizeCase> cases = {{36, 93, 1864}, {93, 36, 1732}, {17, 36, 436},  {287, 363, 52276},
                                         {17, 17, 208},  {55, 1, 32},    {1, 91, 368},   {93, 1, 52},
                                         {1, 53, 216},   {8, 1, 8},      {9, 1, 12},     {0, 0, 4}};
    for (const SizeCase& c : cases) EXPECT_EQ(ImageSize(c.width, c.height), c.bytes) << c.width << "x" << c.height;
}

TEST(SaveRect, BoardCornerRoundTripsExactlyThroughPset) {
    FreshMachine();
    PaintPattern();
    const Bytes before = ScreenCopy();
    // The nonzero fill makes a byte that SaveRect skipped show up as wrong pixels when the image
    // is drawn back.
    Bytes buffer(1864, 0xEE);
    // Both corners belong to the rectangle, so it is 47 - 12 + 1 = 36 wide and 133 - 41 + 1 = 93
    // high.
    ASSERT_TRUE(SaveRect(12, 41, 47, 133, buffer));
    EXPECT_EQ(ImageSize(36, 93), 1864);
    EXPECT_EQ(buffer[0] | buffer[1] << 8, 36);
    EXPECT_EQ(buffer[2] | buffer[3] << 8, 93);
    // The screen is blanked so that matching pixels can only have come from PutImage.
    FillBox(0, 0, 639, 479, 0);
    ASSERT_TRUE(PutImage(12, 41, buffer, PutPset));
    for (int y = 41; y <= 133; ++y)
        for (int x = 12; x <= 47; ++x) ASSERT_EQ(GetPixel(x, y), before[static_cast<std::size_t>(y * 640 + x)]) << x << "," << y;
    // The count of colour 0 outside the rectangle must equal the area outside it, 307200 - 3348 =
    // 303852, which shows that nothing was drawn beyond the image.
    EXPECT_EQ(CountColour(0, 0, 0, 639, 479) - CountColour(0, 12, 41, 47, 133), 640 * 480 - 36 * 93);
}

TEST(SaveRect, PlanesInOrderWithTheLeftmostPixelInTheTopBit) {
    FreshMachine();
    // The first four colours set one plane each, 15 sets all four and 0 none, and 9 and 6 split
    // the planes between them, so a swapped plane or a reversed bit order changes the bytes.
    const std::vector<int> colours = {1, 2, 4, 8, 15, 0, 9, 6};
    for (int x = 0; x < 8; ++x) SetPixel(100 + x, 50, colours[static_cast<std::size_t>(x)]);
    Bytes buffer(static_cast<std::size_t>(ImageSize(8, 1)));
    ASSERT_TRUE(SaveRect(100, 50, 107, 50, buffer));
    // plane 0 holds bit 0 of each index: pixels 0, 4, 6 -> 1000 1010
    EXPECT_EQ(buffer[4], 0b10001010);
    EXPECT_EQ(buffer[5], 0b01001001);  // plane 1: pixels 1, 4, 7
    EXPECT_EQ(buffer[6], 0b00101001);  // plane 2: pixels 2, 4, 7
    EXPECT_EQ(buffer[7], 0b00011010);  // plane 3: pixels 3, 4, 6
    // Comparing with MakeImage also covers the four header bytes, which the checks above pass
    // over.
    EXPECT_EQ(buffer, MakeImage(8, 1, colours));
}

TEST(SaveRect, SeventeenPixelsTakeThreeBytesAPlaneRowTheLastUsingItsTopBit) {
    FreshMachine();
    // The fill starts at x = 216 = 200 + 16 and runs on past the rectangle, so bits taken from
    // beyond the right edge would turn the last byte from 0x80 into a larger value.
    FillBox(216, 10, 230, 10, 15);  // the seventeenth pixel and those right of the rectangle
    // The 0xAA fill has bits set in the padding positions; the exact 0x80 below therefore requires
    // SaveRect to clear the seven unused bits, not just leave them.
    Bytes buffer(static_cast<std::size_t>(ImageSize(17, 1)), 0xAA);
    ASSERT_EQ(buffer.size(), 4u + 4u * 3u);
    ASSERT_TRUE(SaveRect(200, 10, 216, 10, buffer));
    for (int plane = 0; plane < 4; ++plane) {
        EXPECT_EQ(buffer[4 + plane * 3 + 0], 0) << plane;
        EXPECT_EQ(buffer[4 + plane * 3 + 1], 0) << plane;
        EXPECT_EQ(buffer[4 + plane * 3 + 2], 0x80) << plane;
    }
}

TEST(PutImage, BitsBeyondTheWidthAreNotDrawn) {
    FreshMachine();
    FillBox(90, 20, 140, 24, 3);
    Bytes image = MakeImage(17, 2, std::vector<int>(34, 15));
    // Starting at byte 4 leaves the header alone. With width 17, the third byte of each plane row
    // has one picture bit and seven padding bits.
    for (std::size_t i = 4; i < image.size(); ++i) image[i] = 0xFF;  // padding bits set too
    ASSERT_TRUE(PutImage(100, 21, image, PutPset));
    EXPECT_EQ(CountColour(15, 100, 21, 116, 22), 34);
    // Columns 117 to 140 are 24 pixels in each of the two image rows, and they must keep the
    // background colour 3.
    EXPECT_EQ(CountColour(3, 117, 21, 140, 22), 2 * 24);
    EXPECT_EQ(CountColour(15, 0, 0, 639, 479), 34);
}

TEST(PutImage, ActionsCombineEachPixelWithTheScreen) {
    struct ActionCase {
        int action;
        int screen, image, result;
    };
    // Preset stores the inverted image and ignores the screen: 0110 becomes 1001 whatever was
    // there. Pset also ignores the screen, while the other three actions combine the two values
    // bit by bit.
    const std::vector<ActionCase> cases = {
        {PutOr, 0b1010, 0b0110, 0b1110},     {PutAnd, 0b1010, 0b0110, 0b0010},  {PutPreset, 0b1010, 0b0110, 0b1001},
        {PutPset, 0b1010, 0b0110, 0b0110},   {PutXor, 0b1010, 0b0110, 0b1100},  {PutAnd, 9, 15, 9},
        {PutAnd, 9, 0, 0},                   {PutOr, 9, 0, 9},                  {PutPreset, 0, 15, 0},
        {PutPreset, 0, 0, 15},               {PutXor, 15, 15, 0},               {PutPset, 15, 0, 0},
    };
    for (const ActionCase& c : cases) {
        // A new machine per case keeps the result of one action from becoming the screen of the
        // next.
        FreshMachine();
        FillBox(300, 300, 302, 301, c.screen);
        ASSERT_TRUE(PutImage(300, 300, MakeImage(3, 2, std::vector<int>(6, c.image)), c.action));
        EXPECT_EQ(CountColour(c.result, 300, 300, 302, 301), 6)
            << "action " << c.action << " screen " << c.screen << " image " << c.image;
    }
}

TEST(PutImage, XorTwiceLeavesTheScreenAsItWas) {
    FreshMachine();
    PaintPattern();
    const Bytes before = ScreenCopy();
    Bytes marker(static_cast<std::size_t>(ImageSize(17, 17)));
    // The marker is a patch of the pattern from another place, so it holds mixed colours, not one
    // flat value.
    ASSERT_TRUE(SaveRect(400, 100, 416, 116, marker));
    ASSERT_TRUE(PutImage(31, 60, marker, PutXor));
    // Without this check, an Xor that drew nothing would pass the final comparison as well.
    EXPECT_NE(ScreenCopy(), before);
    ASSERT_TRUE(PutImage(31, 60, marker, PutXor));
    EXPECT_EQ(ScreenCopy(), before);
}

TEST(PutImage, PresetDrawsTheInvertedPicture) {
    FreshMachine();
    // A picture, white with a black middle, on a black background.
    std::vector<int> picture(25, 15);
    // Index 12 is row 2, column 2 of the 5 x 5 picture, which lands on (52, 52) when drawn at (50,
    // 50).
    picture[12] = 0;
    ASSERT_TRUE(PutImage(50, 50, MakeImage(5, 5, picture), PutPreset));
    EXPECT_EQ(CountColour(0, 50, 50, 54, 54), 24);
    EXPECT_EQ(GetPixel(52, 52), 15);
}

TEST(PutImage, AtTheBottomRightEdgeIsAccepted) {
    FreshMachine();
    // The image covers 623..639 by 463..479, so its last pixel is the last one on the screen; the
    // refusal cases below start one pixel further on.
    ASSERT_TRUE(PutImage(640 - 17, 480 - 17, MakeImage(17, 17, std::vector<int>(289, 12)), PutPset));
    EXPECT_EQ(CountColour(12, 623, 463, 639, 479), 289);
}

TEST(PutImage, RefusedWhenOutsideTheScreenOrTheBuffer) {
    FreshMachine();
    PaintPattern();
    const Bytes before = ScreenCopy();
    const Bytes image = MakeImage(20, 10, std::vector<int>(200, 7));
    struct RefusedCase {
        const char* what;
        int x, y;
        Bytes buffer;
        int action;
    };
    // The position cases miss by a single pixel: 621 + 20 - 1 = 640 and 471 + 10 - 1 = 480. The
    // short buffers lack one byte of the header or one byte of the last plane row.
    const std::vector<RefusedCase> cases = {
        {"past the right edge", 621, 0, image, PutPset},
        {"past the bottom", 0, 471, image, PutPset},
        {"left of the screen", -1, 5, image, PutPset},
        {"above the screen", 5, -1, image, PutPset},
        {"header cut short", 5, 5, Bytes(image.begin(), image.begin() + 3), PutPset},
        {"rows cut short", 5, 5, Bytes(image.begin(), image.end() - 1), PutPset},
        {"no such action", 5, 5, image, 5},
        {"empty buffer", 5, 5, Bytes(), PutXor},
    };
    for (const RefusedCase& c : cases) {
        EXPECT_FALSE(PutImage(c.x, c.y, c.buffer, c.action)) << c.what;
        // A refusal must come before any drawing, so even a partly clipped image leaves the screen
        // unchanged.
        EXPECT_EQ(ScreenCopy(), before) << c.what;
    }
}

TEST(SaveRect, RefusedWhenOutsideTheScreenOrTooBigForTheBuffer) {
    FreshMachine();
    struct RefusedCase {
        const char* what;
        int x1, y1, x2, y2;
        std::size_t size;
    };
    // The four edge cases need at most 92 bytes and get 1000, so only the coordinates can cause
    // the refusal. The other two lie on the screen but lack room: 36 x 93 needs 1864 bytes, and a
    // single pixel needs 8.
    const std::vector<RefusedCase> cases = {
        {"right edge", 630, 0, 640, 9, 1000},     {"bottom edge", 0, 470, 9, 480, 1000},
        {"left edge", -1, 0, 9, 9, 1000},         {"top edge", 0, -1, 9, 9, 1000},
        {"buffer a byte short", 0, 0, 35, 92, 1863}, {"header only", 0, 0, 0, 0, 4},
    };
    for (const RefusedCase& c : cases) {
        // The buffer sits inside a larger block: the bytes after it must stay untouched.
        Bytes block(c.size + 64, 0x5A);
        // The span shows SaveRect only the first c.size bytes, while the 64 bytes behind it reveal
        // a write past its end.
        EXPECT_FALSE(SaveRect(c.x1, c.y1, c.x2, c.y2, std::span<std::uint8_t>(block.data(), c.size))) << c.what;
        EXPECT_EQ(block, Bytes(c.size + 64, 0x5A)) << c.what;
    }
    // The full screen is the largest legal rectangle and takes 4 + 80 * 4 * 480 = 153604 bytes.
    Bytes whole(static_cast<std::size_t>(ImageSize(640, 480)));
    EXPECT_TRUE(SaveRect(0, 0, 639, 479, whole));
}

}  // namespace
