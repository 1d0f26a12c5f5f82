// SPDX-License-Identifier: GPL-2.0-or-later
// Fit scaling: where the framed picture lands in windows of every size, what
// each window pixel shows, and that a change converts only the window pixels
// it can reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/pc/devices.h"
#include "platform/pc/palette.h"
#include "platform/pc/text_screen.h"
#include "platform/sdl/screen_composer.h"
#include "platform/sdl/window_layout.h"
#include "platform/sdl/window_rows.h"
#include "support/machine_fixture.h"

namespace {

std::string Describe(const PixelRect& r) {
    return "{" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
           std::to_string(r.h) + "}";
}

TEST(FitLayout, TheFramedPictureFillsTheWindowAtItsShape) {
    struct Case {
        int width, height, pictureHeight;
        int scale;
        PixelRect picture, border;
    };
    const std::vector<Case> cases = {
        // No room for the border at a larger size: the plain whole scale.
        {640, 480, 480, 1, {0, 0, 640, 480}, {0, 0, 640, 480}},
        {656, 496, 480, 1, {8, 8, 640, 480}, {0, 0, 656, 496}},
        // A whole scale of the picture alone beats the framed fit.
        {1280, 960, 480, 2, {0, 0, 1280, 960}, {0, 0, 1280, 960}},
        // Fractional: the tighter side sets the size, the other is black.
        {900, 700, 480, 1, {11, 21, 878, 658}, {1, 11, 898, 678}},
        {1280, 720, 480, 1, {175, 12, 929, 696}, {164, 1, 951, 718}},
        {1600, 1200, 480, 2, {26, 19, 1548, 1161}, {7, 0, 1586, 1199}},
        {1920, 1080, 480, 2, {263, 17, 1393, 1045}, {246, 0, 1427, 1079}},
        {3840, 2160, 480, 4, {526, 35, 2787, 2090}, {492, 1, 2855, 2158}},
        {1001, 613, 480, 1, {105, 10, 790, 593}, {96, 1, 808, 611}},
        {700, 1500, 480, 1, {9, 494, 682, 512}, {1, 486, 698, 528}},  // taller than wide
        {1280, 720, 400, 1, {86, 14, 1107, 692}, {73, 1, 1133, 718}},  // the text screen
        // Smaller than the picture: shrunk, as with whole steps.
        {500, 300, 480, 0, {50, 0, 400, 300}, {45, 0, 410, 300}},
    };
    for (const Case& c : cases) {
        const WindowLayout layout = LayOut(c.width, c.height, 640, c.pictureHeight, Scaling::Fit);
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + "/" +
                                 std::to_string(c.pictureHeight);
        EXPECT_EQ(layout.scale, c.scale) << name;
        EXPECT_EQ(layout.picture, c.picture) << name << ": " << Describe(layout.picture);
        EXPECT_EQ(layout.border, c.border) << name << ": " << Describe(layout.border);
        // The shape kept to the pixel, and the frame inside the window.
        EXPECT_LE(std::abs(layout.picture.w * c.pictureHeight - layout.picture.h * 640), 640) << name;
        EXPECT_TRUE((PixelRect{0, 0, c.width, c.height}).Contains(layout.border)) << name;
        // Black beyond the frame: the surround's black parts and the frame tile the window.
        long long black = 0;
        for (const SurroundPart& part : Surround(layout))
            if (!part.overscan) black += part.rect.Area();
        EXPECT_EQ(black + layout.border.Area(), static_cast<long long>(c.width) * c.height) << name;
    }
    // Integer keeps to whole steps where fit would not.
    EXPECT_EQ(LayOut(1280, 720, 640, 480, Scaling::Integer).picture, (PixelRect{320, 120, 640, 480}));
}

// A picture in colours with distinct channels: either every pixel differs
// from its right and lower neighbours, or each row is runs of one index of
// every length from 1 to 37, some rows like the one above (as a screen's
// boxes and backgrounds are).
struct Pattern {
    std::vector<std::uint8_t> picture = std::vector<std::uint8_t>(640 * 480);
    std::array<std::uint32_t, 16> colours{};
    std::string name;
    explicit Pattern(bool runs = false) : name(runs ? "runs" : "pixels") {
        for (int y = 0; y < 480; ++y) {
            int run = 0, length = 1 + y % 37, index = y % 16;
            for (int x = 0; x < 640; ++x) {
                if (runs && ++run > length) {
                    run = 1;
                    length = 1 + (length * 7 + y) % 37;
                    index = (index + 1 + length % 5) % 16;
                }
                picture[static_cast<std::size_t>(y * 640 + x)] =
                    static_cast<std::uint8_t>(runs ? index : (x + 5 * y + x * y) % 16);
            }
            if (runs && y % 5 == 4)
                std::copy_n(picture.begin() + (y - 1) * 640, 640, picture.begin() + y * 640);
        }
        for (std::uint32_t i = 0; i < 16; ++i) colours[i] = 0xFF000000u | (i * 17) << 16 | ((15 - i) * 17) << 8 | (i * 97 % 256);
    }
    std::uint32_t At(int x, int y) const { return colours[picture[static_cast<std::size_t>(y * 640 + x)]]; }
};

int Channel(std::uint32_t pixel, int shift) { return static_cast<int>(pixel >> shift & 0xFF); }

TEST(FitConversion, EachWindowPixelIsAScreenPixelOrTheAreaWeightedBlendOfItsNeighbours) {
  for (const Pattern& pattern : {Pattern(false), Pattern(true)}) {
    // Whole steps 1 to 4 too, 1282 x 962 and 1921 x 1441 with rows off a 16-byte boundary.
    for (const auto& size : std::vector<std::pair<int, int>>{
             {1280, 720}, {1001, 613}, {1920, 1080}, {640, 480}, {1280, 960}, {1282, 962}, {1921, 1441}, {2560, 1920}}) {
        const WindowLayout layout = LayOut(size.first, size.second, 640, 480, Scaling::Fit);
        ASSERT_TRUE(layout.Enlarged());
        const std::string name = pattern.name + " " + std::to_string(size.first) + "x" + std::to_string(size.second);
        std::vector<std::uint32_t> window(static_cast<std::size_t>(size.first * size.second), 0);
        ConvertToWindow(layout, pattern.picture.data(), PixelRect{0, 0, 640, 480}, pattern.colours, window.data(),
                        size.first);
        const PixelRect& p = layout.picture;
        long long blended = 0;
        for (int wy = 0; wy < p.h; ++wy) {
            // The window row spans [wy, wy + 1) * 480 / p.h of the screen's rows.
            const double top = double(wy) * 480 / p.h, bottom = double(wy + 1) * 480 / p.h;
            const int y0 = static_cast<int>(top), y1 = std::min(static_cast<int>(std::ceil(bottom)) - 1, 479);
            ASSERT_LE(y1 - y0, 1) << name;
            for (int wx = 0; wx < p.w; ++wx) {
                const double left = double(wx) * 640 / p.w, right = double(wx + 1) * 640 / p.w;
                const int x0 = static_cast<int>(left), x1 = std::min(static_cast<int>(std::ceil(right)) - 1, 639);
                const std::uint32_t got = window[static_cast<std::size_t>((p.y + wy) * size.first + p.x + wx)];
                if (x0 == x1 && y0 == y1) {
                    ASSERT_EQ(got, pattern.At(x0, y0)) << name << " at " << wx << "," << wy;
                    continue;
                }
                ++blended;
                for (int shift : {0, 8, 16, 24}) {
                    double expected = 0;
                    for (int sy = y0; sy <= y1; ++sy)
                        for (int sx = x0; sx <= x1; ++sx) {
                            const double across = std::min(right, sx + 1.0) - std::max(left, double(sx));
                            const double down = std::min(bottom, sy + 1.0) - std::max(top, double(sy));
                            expected += across * down * Channel(pattern.At(sx, sy), shift);
                        }
                    expected /= (right - left) * (bottom - top);
                    ASSERT_NEAR(Channel(got, shift), expected, 2.0)
                        << name << " at " << wx << "," << wy << " channel " << shift;
                }
            }
        }
        // At most one blended pixel at each block edge: a thin seam, not a smear.
        if (layout.picture.w % 640 == 0) {
            EXPECT_EQ(blended, 0) << name;
        } else {
            EXPECT_LE(blended, 639LL * p.h + 479LL * p.w) << name;
            EXPECT_GT(blended, 0) << name;
        }
    }
  }
}

TEST(FitConversion, WideAndNarrowStoresWriteTheSamePixels) {
  for (const Pattern& pattern : {Pattern(false), Pattern(true)}) {
    for (const auto& size :
         std::vector<std::pair<int, int>>{{1001, 613}, {1280, 720}, {3840, 2160}, {641, 480}, {1280, 960},
                                          {1283, 960}, {1920, 1440}, {2563, 1920}, {3203, 2400}}) {
        const WindowLayout layout = LayOut(size.first, size.second, 640, 480, Scaling::Fit);
        std::array<std::vector<std::uint32_t>, 2> windows;
        for (bool wide : {false, true}) {
            UseWideRowStores(wide);
            std::vector<std::uint32_t>& window = windows[wide ? 1 : 0];
            window.assign(static_cast<std::size_t>(size.first * size.second), 0);
            // The whole picture, and a rectangle whose rows start and end inside cache lines.
            ConvertToWindow(layout, pattern.picture.data(), PixelRect{0, 0, 640, 480}, pattern.colours,
                            window.data(), size.first);
            std::array<std::uint32_t, 16> other = pattern.colours;
            std::reverse(other.begin(), other.end());
            ConvertToWindow(layout, pattern.picture.data(), PixelRect{3, 5, 301, 77}, other, window.data(),
                            size.first);
        }
        UseWideRowStores(true);
        EXPECT_TRUE(windows[0] == windows[1]) << pattern.name << " " << size.first << "x" << size.second;
    }
  }
}

// Only some bands of each row rewritten, in windows whose rows start
// anywhere in a cache line (so each row's runs widen differently), with
// neighbouring rows that differ near the bands' edges.
TEST(FitConversion, MarkedBandsShowTheNewColoursAtEveryRowAlignment) {
    std::vector<std::uint8_t> picture(640 * 480, 2);
    std::vector<std::uint64_t> bands(480, 0);
    for (int y = 0; y < 480; ++y) {
        const int edge = 90 + y * 37 % 61;  // entry 1 up to here, 2 beyond
        std::fill_n(picture.begin() + y * 640, edge, 1);
        for (int band = 0; band * BandColumns < edge; ++band) bands[static_cast<std::size_t>(y)] |= 1ull << band;
    }
    std::array<std::uint32_t, 16> before{}, after{};
    for (std::uint32_t i = 0; i < 16; ++i) before[i] = after[i] = 0xFF000000u | i * 0x0F0B07u;
    after[1] = 0xFF123456u;
    for (bool wide : {false, true}) {
        UseWideRowStores(wide);
        // Whole steps 1 to 4 and a fractional scale, rows an odd number of pixels apart.
        for (const auto& size :
             std::vector<std::pair<int, int>>{{643, 480}, {1283, 960}, {1921, 1440}, {2563, 1920}, {1001, 613}}) {
            const WindowLayout layout = LayOut(size.first, size.second, 640, 480, Scaling::Fit);
            const auto count = static_cast<std::size_t>(size.first * size.second);
            std::vector<std::uint32_t> whole(count, 0);
            ConvertToWindow(layout, picture.data(), PixelRect{0, 0, 640, 480}, after, whole.data(), size.first);
            std::vector<std::uint32_t> storage;
            for (std::size_t shift = 0; shift < LinePixels; shift += 3) {
                storage.assign(count + LinePixels, 0);
                std::uint32_t* window = storage.data() + shift;
                PictureScaler scaler;
                scaler.SetLayout(layout);
                scaler.Convert(picture.data(), PixelRect{0, 0, 640, 480}, before, window, size.first);
                scaler.Convert(picture.data(), PixelRect{0, 0, 640, 480}, after, window, size.first, bands.data());
                EXPECT_TRUE(std::equal(whole.begin(), whole.end(), window))
                    << size.first << "x" << size.second << " shifted " << shift << (wide ? " wide" : " narrow");
            }
        }
    }
    UseWideRowStores(true);
}

TEST(FitConversion, ARectangleRewritesExactlyTheWindowPixelsItReaches) {
  for (const Pattern& before : {Pattern(false), Pattern(true)}) {
    Pattern after = before;
    // Starting and ending inside runs of the second picture.
    const PixelRect changed{101, 37, 13, 9};
    for (int y = changed.y; y < changed.Bottom(); ++y)
        for (int x = changed.x; x < changed.Right(); ++x) after.picture[static_cast<std::size_t>(y * 640 + x)] ^= 9;
    for (const auto& size : std::vector<std::pair<int, int>>{{1280, 720}, {1001, 613}, {3840, 2160}}) {
        const WindowLayout layout = LayOut(size.first, size.second, 640, 480, Scaling::Fit);
        const std::string name = before.name + " " + std::to_string(size.first) + "x" + std::to_string(size.second);
        const auto count = static_cast<std::size_t>(size.first * size.second);
        std::vector<std::uint32_t> whole(count, 0), patched(count, 0);
        PictureScaler scaler;
        scaler.SetLayout(layout);
        scaler.Convert(after.picture.data(), PixelRect{0, 0, 640, 480}, after.colours, whole.data(), size.first);
        scaler.Convert(before.picture.data(), PixelRect{0, 0, 640, 480}, before.colours, patched.data(), size.first);
        scaler.Convert(after.picture.data(), changed, after.colours, patched.data(), size.first);
        // The patched window is the whole new one.
        EXPECT_TRUE(patched == whole) << name;
        // And nothing outside the target is written.
        constexpr std::uint32_t Untouched = 0xDEADBEEF;
        std::vector<std::uint32_t> fresh(count, Untouched);
        scaler.Convert(after.picture.data(), changed, after.colours, fresh.data(), size.first);
        const PixelRect target = ToWindow(layout, changed);
        for (int y = 0; y < size.second; ++y)
            for (int x = 0; x < size.first; ++x) {
                const bool inside = target.Contains(PixelRect{x, y, 1, 1});
                ASSERT_EQ(fresh[static_cast<std::size_t>(y * size.first + x)] != Untouched, inside)
                    << name << " at " << x << "," << y;
            }
        // The target is the rectangle's scaled size, one blended pixel more at each side at most.
        const double f = double(layout.picture.w) / 640;
        EXPECT_LE(target.w, std::ceil(changed.w * f) + 2) << name;
        EXPECT_LE(target.h, std::ceil(changed.h * double(layout.picture.h) / 480) + 2) << name;
    }
  }
}

class FitPointerTest : public MachineTest {};

TEST_F(FitPointerTest, APointerMoveConvertsOnlyItsOwnRectanglesAtAFractionalScale) {
    SetGraphicsMode();
    for (int y = 0; y < ScreenHeight; y += 8) FillBox(0, y, ScreenWidth - 1, y + 7, (y / 8) % 16);
    TheMouse().Show();
    TheMouse().SetPosition(200, 150);
    ScreenComposer composer;
    composer.Collect(MachineScreen());
    composer.Clear();

    const WindowLayout layout = LayOut(1280, 720, 640, 480, Scaling::Fit);
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < 16; ++i) colours[i] = composer.Colours()[i];
    PictureScaler scaler;
    scaler.SetLayout(layout);
    std::vector<std::uint32_t> window(1280 * 720, 0);
    scaler.Convert(composer.Picture(), PixelRect{0, 0, 640, 480}, colours, window.data(), 1280);

    TheMouse().SetPosition(203, 157);
    composer.Collect(MachineScreen());
    PixelRect reached;
    for (const PixelRect& rect : composer.Damage()) {
        const PixelRect target = ToWindow(layout, rect);
        // A 16-pixel pointer at 1.45: 24 window pixels, and a blended edge each side.
        EXPECT_LE(target.w, 26) << Describe(target);
        EXPECT_LE(target.h, 26) << Describe(target);
        reached = reached.Empty() ? target : Union(reached, target);
        scaler.Convert(composer.Picture(), rect, colours, window.data(), 1280);
    }
    composer.Clear();
    std::vector<std::uint32_t> whole(1280 * 720, 0);
    scaler.Convert(composer.Picture(), PixelRect{0, 0, 640, 480}, colours, whole.data(), 1280);
    EXPECT_TRUE(window == whole);
    EXPECT_LE(reached.Area(), 40LL * 40);
}

// A new colour repaints the rows holding its entry, and the window then
// shows exactly what converting the whole picture with the new palette would.
class RecolourTest : public MachineTest {
protected:
    // Converts what the composer marked into the window, as the presenter does;
    // returns the marked rectangles in order.
    std::vector<PixelRect> Present() {
        composer.Collect(MachineScreen());
        std::vector<PixelRect> marked(composer.Damage().begin(), composer.Damage().end());
        for (const PixelRect& rect : marked)
            scaler.Convert(composer.Picture(), rect, composer.Colours(), window.data(), layout.windowWidth);
        for (const PixelRect& rows : composer.Recoloured()) {
            scaler.Convert(composer.Picture(), rows, composer.Colours(), window.data(), layout.windowWidth,
                           composer.RecolourBands());
            marked.push_back(rows);
        }
        std::sort(marked.begin(), marked.end(),
                  [](const PixelRect& a, const PixelRect& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
        surround = composer.SurroundDamaged();
        composer.Clear();
        return marked;
    }
    // A window showing the picture as it is now.
    void Open(int width, int height) {
        composer.Collect(MachineScreen());
        composer.Clear();
        layout = LayOut(width, height, composer.Width(), composer.Height(), Scaling::Fit);
        scaler.SetLayout(layout);
        window.assign(static_cast<std::size_t>(width * height), 0);
        scaler.Convert(composer.Picture(), PixelRect{0, 0, composer.Width(), composer.Height()}, composer.Colours(),
                       window.data(), width);
    }
    bool WindowIsWholeConversion() {
        std::vector<std::uint32_t> whole(window.size(), 0);
        PictureScaler fresh;
        fresh.SetLayout(layout);
        fresh.Convert(composer.Picture(), PixelRect{0, 0, composer.Width(), composer.Height()}, composer.Colours(),
                      whole.data(), layout.windowWidth);
        return whole == window;
    }
    // A colour no entry has had yet.
    std::int32_t NewColour() {
        ++made;
        return PackColour(made, made * 3 % 64, made * 5 % 64);
    }

    ScreenComposer composer;
    WindowLayout layout;
    PictureScaler scaler;
    std::vector<std::uint32_t> window;
    bool surround = false;
    int made = 0;
};

std::string Describe(const std::vector<PixelRect>& rects) {
    std::string text;
    for (const PixelRect& r : rects) text += Describe(r) + " ";
    return text;
}

TEST_F(RecolourTest, APaletteChangeRepaintsTheRowsHoldingTheChangedEntries) {
    struct Case {
        const char* name;
        std::vector<int> entries;
        std::vector<PixelRect> marked;
        bool surround;
    };
    const std::vector<Case> cases = {
        {"a colour in no row", {7}, {}, false},
        {"a colour in one row", {3}, {{0, 200, 640, 1}}, false},
        {"a colour in scattered rows", {4}, {{0, 10, 640, 3}, {0, 100, 640, 1}, {0, 479, 640, 1}}, false},
        {"a colour in every row", {1}, {{0, 0, 640, 480}}, false},
        {"the border's colour", {6}, {{0, 300, 640, 2}}, true},
        {"two entries at once", {3, 4}, {{0, 10, 640, 3}, {0, 100, 640, 1}, {0, 200, 640, 1}, {0, 479, 640, 1}},
         false},
    };
    for (const auto& size : std::vector<std::pair<int, int>>{{1280, 960}, {1001, 613}}) {
        SetGraphicsMode();
        FillBox(0, 0, 639, 479, 1);
        FillBox(300, 200, 309, 200, 3);
        FillBox(0, 10, 0, 12, 4);
        FillBox(320, 100, 320, 100, 4);
        FillBox(639, 479, 639, 479, 4);
        FillBox(50, 300, 59, 301, 6);
        SetBorderColour(6);
        Open(size.first, size.second);
        const std::string at = " at " + std::to_string(size.first) + "x" + std::to_string(size.second);
        for (const Case& c : cases) {
            for (int entry : c.entries) SetPaletteEntry(entry, NewColour());
            const std::vector<PixelRect> marked = Present();
            EXPECT_EQ(marked, c.marked) << c.name << at << ": " << Describe(marked);
            EXPECT_EQ(surround, c.surround) << c.name << at;
            EXPECT_TRUE(WindowIsWholeConversion()) << c.name << at;
        }
        // A colour drawn in the same look as it changes: the drawing alone.
        FillBox(20, 50, 29, 50, 7);
        SetPaletteEntry(7, NewColour());
        EXPECT_EQ(Present(), (std::vector<PixelRect>{{20, 50, 10, 1}})) << at;
        EXPECT_TRUE(WindowIsWholeConversion()) << "drawn as it changes" << at;
        // A colour drawn over everywhere it was is no longer in those rows.
        FillBox(300, 200, 309, 200, 1);
        Present();
        SetPaletteEntry(3, NewColour());
        EXPECT_TRUE(Present().empty()) << at;
        // The pointer's pixels are the picture's too.
        TheMouse().Show();
        TheMouse().SetPosition(400, 400);
        Present();
        SetPaletteEntry(15, NewColour());
        const std::vector<PixelRect> marked = Present();
        ASSERT_EQ(marked.size(), 1u) << Describe(marked) << at;
        EXPECT_TRUE((PixelRect{0, 400, 640, 16}.Contains(marked[0]))) << Describe(marked) << at;
        EXPECT_TRUE(WindowIsWholeConversion()) << "the pointer's colour" << at;
        TheMouse().Hide();
    }
}

TEST_F(RecolourTest, ANewColourRewritesOnlyTheBandsOfEachRowThatHoldItsEntry) {
    constexpr std::uint32_t Untouched = 0xDEADBEEF;  // no colour of the window's (those have no alpha)
    // Whole steps (rows a whole number of cache lines apart, and an odd
    // number of pixels apart), a fractional scale, one larger than 2, shrunk.
    for (const auto& size :
         std::vector<std::pair<int, int>>{{1280, 960}, {1283, 960}, {1001, 613}, {2560, 1440}, {500, 380}}) {
        const std::string at = " at " + std::to_string(size.first) + "x" + std::to_string(size.second);
        SetGraphicsMode();
        FillBox(0, 0, 639, 479, 1);
        FillBox(100, 100, 299, 199, 2);  // bands 7 to 17 of these rows hold no entry 1
        FillBox(400, 300, 400, 300, 3);  // one pixel in band 25
        Open(size.first, size.second);
        for (int entry : {1, 3}) {
            const std::vector<std::uint32_t> before = window;
            std::fill(window.begin(), window.end(), Untouched);
            SetPaletteEntry(entry, NewColour());
            Present();
            // The box's inside, away from its edge bands, is not written: a
            // written run may widen to whole cache lines (16 pixels) each side.
            PixelRect box = ToWindow(layout, PixelRect{128, 101, 144, 98});
            box = PixelRect{box.x + 16, box.y, box.w - 32, box.h};
            long long written = 0, writtenInBox = 0;
            for (int y = 0; y < size.second; ++y)
                for (int x = 0; x < size.first; ++x) {
                    std::uint32_t& pixel = window[static_cast<std::size_t>(y * size.first + x)];
                    if (pixel == Untouched) {
                        pixel = before[static_cast<std::size_t>(y * size.first + x)];
                        continue;
                    }
                    ++written;
                    if (box.Contains(PixelRect{x, y, 1, 1})) ++writtenInBox;
                }
            // What was not written shows the new colours all the same.
            EXPECT_TRUE(WindowIsWholeConversion()) << "entry " << entry << at;
            EXPECT_EQ(writtenInBox, 0) << "entry " << entry << at;
            if (entry == 3) {
                // One pixel's band of one row, its blended edges and whole lines at most.
                const PixelRect band = ToWindow(layout, PixelRect{400, 300, BandColumns, 1});
                EXPECT_LE(written, (band.w + 2LL + 32) * (band.h + 2)) << at;
                EXPECT_GT(written, 0) << at;
            }
        }
    }
}

TEST_F(RecolourTest, TheTextScreenRepaintsTheRowsHoldingTheChangedEntries) {
    SetTextMode();
    TextScreen::SetCursor(3, 1);
    TextScreen::SetColours(15, 2);
    TextScreen::Print("  ");
    Open(1280, 720);
    ASSERT_EQ(composer.Height(), TextScreen::PixelHeight);
    SetPaletteEntry(2, NewColour());
    EXPECT_EQ(Present(), (std::vector<PixelRect>{{0, 32, 640, 16}}));
    EXPECT_TRUE(WindowIsWholeConversion());
    SetPaletteEntry(0, NewColour());
    const std::vector<PixelRect> marked = Present();
    EXPECT_EQ(marked, (std::vector<PixelRect>{{0, 0, 640, 400}})) << Describe(marked);
    EXPECT_TRUE(WindowIsWholeConversion());
}


}  // namespace
