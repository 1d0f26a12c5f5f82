// SPDX-License-Identifier: GPL-2.0-or-later
// What the window presents: the rectangles each change marks, the composed
// picture in them, and how the picture is scaled and framed in the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/pc/devices.h"
#include "platform/pc/framebuffer.h"
#include "platform/sdl/screen_composer.h"
#include "platform/sdl/window_layout.h"
#include "support/machine_fixture.h"

namespace {

// A region may hold its rectangles in any order, so they are compared from top to bottom, then
// left to right. Height and width settle ties, which makes the order the same on each run.
std::vector<PixelRect> Sorted(const DamageRegion& region) {
    std::vector<PixelRect> rects(region.begin(), region.end());
    std::sort(rects.begin(), rects.end(), [](const PixelRect& a, const PixelRect& b) {
        return std::tie(a.y, a.x, a.h, a.w) < std::tie(b.y, b.x, b.h, b.w);
    });
    return rects;
}

// Gives failure messages a readable form: a rectangle at 10,20 that is 21 wide and 21 high prints
// as {10,20 21x21}.
std::string Describe(const std::vector<PixelRect>& rects) {
    std::string text;
    for (const PixelRect& r : rects)
        text += "{" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
                std::to_string(r.h) + "} ";
    return text;
}

const PixelRect WholeScreen{0, 0, ScreenWidth, ScreenHeight};

// ---- The bounded list of rectangles ------------------------------------------------------

TEST(DamageRegion, KeepsRectanglesClippedAndDropsThoseInsideOthers) {
    // Only two of these five survive. The first is cut from 20 by 20 to the 10 by 10 that fit
    // inside 100 by 50.
    DamageRegion region(100, 50);
    region.Add(PixelRect{90, 40, 20, 20});  // reaches past the corner
    region.Add(PixelRect{10, 10, 5, 5});
    region.Add(PixelRect{11, 11, 2, 2});    // inside the one before
    region.Add(PixelRect{200, 0, 5, 5});    // outside altogether
    region.Add(PixelRect{3, 3, 0, 4});      // empty
    EXPECT_EQ(Sorted(region), (std::vector<PixelRect>{{10, 10, 5, 5}, {90, 40, 10, 10}}));
    // This covers columns and rows 0 to 49, so it takes in the rectangle at 10,10 but does not
    // touch the one that starts at column 90.
    region.Add(PixelRect{0, 0, 50, 50});    // swallows the small one
    EXPECT_EQ(Sorted(region), (std::vector<PixelRect>{{0, 0, 50, 50}, {90, 40, 10, 10}}));
    region.AddAll();
    EXPECT_EQ(Sorted(region), (std::vector<PixelRect>{{0, 0, 100, 50}}));
}

TEST(DamageRegion, AFullListMergesNeighboursAndStillCoversEveryPixel) {
    DamageRegion region(640, 480);
    std::vector<PixelRect> added;
    for (int i = 0; i < 40; ++i) {
        // The remainders scatter the rectangles while keeping each one inside 640 by 480: the
        // furthest right edge possible is 599 + 16 and the lowest 439 + 12. Nothing is clipped, so
        // the originals can be compared as they were added.
        const PixelRect r{(i * 37) % 600, (i * 53) % 440, 10 + i % 7, 8 + i % 5};
        added.push_back(r);
        region.Add(r);
    }
    EXPECT_LE(region.Count(), DamageRegion::MaxRects);
    for (const PixelRect& r : added) {
        // Each rectangle must lie whole within a single kept one; being covered by two of them
        // together would not count.
        const bool covered = std::any_of(region.begin(), region.end(), [&r](const PixelRect& k) { return k.Contains(r); });
        EXPECT_TRUE(covered) << Describe({r});
    }
    // Merging picks near neighbours: far less than the whole screen.
    EXPECT_LT(region.Area(), 640LL * 480 / 4);
}

// ---- What the drawing operations mark ------------------------------------------------------

TEST(FrameDamage, EachDrawingOperationMarksWhatItWroteAndNoMore) {
    FreshMachine();
    SetGraphicsMode();
    std::vector<std::uint8_t> image(static_cast<std::size_t>(ImageSize(30, 20)));
    // The corners are inclusive, so 0 to 29 by 0 to 19 saves the 30 by 20 image that the put case
    // draws later.
    ASSERT_TRUE(SaveRect(0, 0, 29, 19, image));
    struct Case {
        const char* name;
        std::function<void()> draw;
        std::vector<PixelRect> marked;
    };
    // Coordinates include both ends and may come in either order: filling from 30,40 to 10,20
    // covers columns 10 to 30, which is 21 of them. Parts off the screen are cut, so -10 to 5
    // leaves columns 0 to 5, and a circle of radius 5 spans 11 pixels.
    const std::vector<Case> cases = {
        {"fill", [] { FillBox(30, 40, 10, 20, 3); }, {{10, 20, 21, 21}}},
        {"fill past the edge", [] { FillBox(-10, 470, 5, 500, 3); }, {{0, 470, 6, 10}}},
        {"line", [] { DrawLine(50, 20, 5, 5, 1); }, {{5, 5, 46, 16}}},
        {"pixel", [] { SetPixel(7, 8, 4); }, {{7, 8, 1, 1}}},
        {"pixel off the screen", [] { SetPixel(700, 8, 4); }, {}},
        // An outline marks its four sides, not the inside.
        {"box", [] { DrawBox(100, 100, 199, 149, 2); },
         {{100, 100, 100, 1}, {100, 100, 1, 50}, {199, 100, 1, 50}, {100, 149, 100, 1}}},
        {"circle", [] { DrawCircle(300, 200, 5, 5); }, {{295, 195, 11, 11}}},
        {"put", [&image] { PutImage(200, 210, image, PutXor); }, {{200, 210, 30, 20}}},
        {"clear", [] { ClearScreen(); }, {WholeScreen}},
    };
    for (const Case& c : cases) {
        // Emptied before each drawing, since the previous case and the setup above leave their own
        // marks.
        Frame::Damage().Clear();
        c.draw();
        const std::vector<PixelRect> marked = Sorted(Frame::Damage());
        std::vector<PixelRect> expected = c.marked;
        // The expected list is put in the same order as Sorted uses, so the table can name an
        // outline's sides in any order.
        std::sort(expected.begin(), expected.end(), [](const PixelRect& a, const PixelRect& b) {
            return std::tie(a.y, a.x, a.h, a.w) < std::tie(b.y, b.x, b.h, b.w);
        });
        EXPECT_EQ(marked, expected) << c.name << ": " << Describe(marked);
    }
    // Neither the palette nor the pointer is the frame's business.
    Frame::Damage().Clear();
    // These change how the screen looks without writing to the frame's pixels. The composer
    // notices them by itself, as the tests below show.
    SetPaletteEntry(3, PackColour(10, 20, 30));
    TheMouse().Show();
    TheMouse().SetPosition(100, 100);
    EXPECT_TRUE(Frame::Damage().Empty());
}

// ---- The composer: frame, palette, border and pointer ------------------------------------

class ComposerTest : public MachineTest {
protected:
    // The machine is reset first, then the mode is set, and only then does the composer look.
    // Clearing its marks last lets each test see just its own changes.
    void SetUp() override {
        MachineTest::SetUp();
        SetGraphicsMode();
        composer.Collect(MachineScreen());  // the first look takes everything
        composer.Clear();
    }
    // Takes in what changed since the last look and returns what it marked.
    std::vector<PixelRect> Look() {
        // The marks and both flags are copied out before Clear, which empties them for the next
        // look. Drawn rectangles come first and recoloured rows after them, each group sorted on
        // its own.
        composer.Collect(MachineScreen());
        std::vector<PixelRect> marked = Sorted(composer.Damage());
        for (const PixelRect& rows : Sorted(composer.Recoloured())) marked.push_back(rows);
        surround = composer.SurroundDamaged();
        black = composer.BlackDamaged();
        composer.Clear();
        return marked;
    }
    // The picture holds colour numbers, not colours, in rows of ScreenWidth.
    int Shown(int x, int y) const { return composer.Picture()[y * ScreenWidth + x]; }

    ScreenComposer composer;
    // Set by the latest Look, so a test has to call Look before it reads either flag.
    bool surround = false;
    bool black = false;  // the black beyond the border too
};

TEST_F(ComposerTest, TheFirstLookAndAModeChangeTakeEverything) {
    ScreenComposer fresh;
    fresh.Collect(MachineScreen());
    EXPECT_EQ(Sorted(fresh.Damage()), (std::vector<PixelRect>{WholeScreen}));
    EXPECT_TRUE(fresh.SurroundDamaged());
    EXPECT_TRUE(fresh.BlackDamaged());
    SetTextMode();
    // The mode change marks the full graphics-sized rectangle, even though the text picture is
    // only 400 rows high.
    EXPECT_EQ(Look(), (std::vector<PixelRect>{WholeScreen}));
    EXPECT_TRUE(surround);
    EXPECT_TRUE(black);
    EXPECT_EQ(composer.Height(), 400);
}

TEST_F(ComposerTest, NothingChangedMarksNothing) {
    EXPECT_TRUE(Look().empty());
    EXPECT_FALSE(surround);
    // Setting a colour to what it is already changes no pixel.
    SetPaletteEntry(4, GetPaletteEntry(4));
    TheMouse().SetPosition(TheMouse().X(), TheMouse().Y());
    EXPECT_TRUE(Look().empty());
}

TEST_F(ComposerTest, APaletteChangeMarksTheRowsOfItsColourAndTheBorderOnlyTheSurround) {
    // The two fills split the screen between colours 5 and 2, so each palette change below has
    // exactly one half to mark.
    FillBox(0, 0, 639, 239, 5);
    FillBox(0, 240, 639, 479, 2);
    // Takes in the fills, so that the next look shows the palette change alone.
    Look();
    SetPaletteEntry(5, PackColour(63, 0, 0));
    EXPECT_EQ(Look(), (std::vector<PixelRect>{{0, 0, 640, 240}}));
    EXPECT_FALSE(surround);  // the border is entry 0, which kept its colour
    // Palette channels run from 0 to 63 and are stretched to a full byte here, so 63 becomes 0xFF.
    EXPECT_EQ(composer.Colours()[5], 0xFF0000u);

    SetBorderColour(2);
    // The border's colour number is not part of the picture, so no rows are marked, only the
    // surround.
    EXPECT_TRUE(Look().empty());
    EXPECT_TRUE(surround);
    EXPECT_FALSE(black);  // the black beyond the border keeps its colour
    EXPECT_EQ(composer.BorderColour(), composer.Colours()[2]);
    // A new colour for the border's entry shows in the picture and around it.
    SetPaletteEntry(2, PackColour(0, 0, 63));
    // Entry 2 now serves both the lower half and the border, so a single change has to mark rows
    // 240 to 479 and the surround.
    EXPECT_EQ(Look(), (std::vector<PixelRect>{{0, 240, 640, 240}}));
    EXPECT_TRUE(surround);
}

TEST_F(ComposerTest, APointerMoveMarksWhereItWasAndWhereItIs) {
    TheMouse().Show();
    TheMouse().SetPosition(100, 100);
    const PointerShape& shape = TheMouse().Shape();  // the driver's arrow, hot spot (0, 0)
    // The pointer was hidden at the last look, so there is no old place to mark. The rectangle's
    // corner is the position less the hot spot.
    EXPECT_EQ(Look(), (std::vector<PixelRect>{{100 - shape.hotX, 100 - shape.hotY, 16, 16}}));
    TheMouse().SetPosition(300, 200);
    EXPECT_EQ(Look(), (std::vector<PixelRect>{{100, 100, 16, 16}, {300, 200, 16, 16}}));
    EXPECT_FALSE(surround);
    // At the edge only the part on the screen.
    TheMouse().SetPosition(632, 475);
    // From 632,475 only 8 columns and 5 rows are left on a 640 by 480 screen. The old place is
    // still marked whole.
    EXPECT_EQ(Look(), (std::vector<PixelRect>{{300, 200, 16, 16}, {632, 475, 8, 5}}));
    TheMouse().Hide();
    // Hiding marks the last place shown, cut to the screen as before, so that the frame comes back
    // there.
    EXPECT_EQ(Look(), (std::vector<PixelRect>{{632, 475, 8, 5}}));
}

TEST_F(ComposerTest, APointerShapeChangeMarksThePointerAlone) {
    TheMouse().Show();
    TheMouse().SetPosition(200, 150);
    Look();
    PointerShape sight;
    // With the hot spot at 8,8 the same position 200,150 puts the corner at 192,142. The arrow's
    // old rectangle began at 200,150, and since neither contains the other both are marked.
    sight.hotX = sight.hotY = 8;
    sight.screenMask.fill(0xFFFF);
    sight.cursorMask.fill(0x0180);
    TheMouse().SetShape(sight);
    EXPECT_EQ(Look(), (std::vector<PixelRect>{{192, 142, 16, 16}, {200, 150, 16, 16}}));
    // The same shape again is no change.
    TheMouse().SetShape(sight);
    EXPECT_TRUE(Look().empty());
}

TEST_F(ComposerTest, ThePictureHoldsTheFrameWithThePointerOverIt) {
    FillBox(0, 0, 639, 479, 1);
    TheMouse().Show();
    TheMouse().SetPosition(100, 100);
    Look();
    // The expected picture is built apart from the composer: a copy of the frame with the pointer
    // laid over it. The frame itself holds no pointer, so it can always be used to restore what
    // lay beneath.
    std::vector<std::uint8_t> expected(Frame::Pixels(), Frame::Pixels() + ScreenWidth * ScreenHeight);
    TheMouse().Composite(expected.data());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), composer.Picture()));

    // Drawing under the pointer redraws the pointer over the new pixels;
    // moving it away puts back the frame where it was.
    FillBox(90, 90, 130, 130, 6);
    Look();
    expected.assign(Frame::Pixels(), Frame::Pixels() + ScreenWidth * ScreenHeight);
    TheMouse().Composite(expected.data());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), composer.Picture()));
    EXPECT_NE(Shown(101, 102), 6);  // the arrow's white body
    TheMouse().SetPosition(400, 300);
    Look();
    // The pixel that the arrow covered shows the fill made while the pointer stood there, so the
    // composer must take it from the current frame, not from an older copy.
    EXPECT_EQ(Shown(101, 102), 6);
    expected.assign(Frame::Pixels(), Frame::Pixels() + ScreenWidth * ScreenHeight);
    TheMouse().Composite(expected.data());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), composer.Picture()));
}

// ---- Scaling and the surround ------------------------------------------------------------

TEST(WindowLayout, WholeScalesCentredWithTheOverscanScaledAroundThePicture) {
    struct Case {
        int width, height, pictureHeight;
        int scale;
        PixelRect picture, border;
    };
    // At 1600x1200 the picture fits twice both ways, giving 1280x960 with margins of 160 and 120.
    // The border is 8 screen pixels, here 16 window pixels, so it starts at 144,104. At 1300x970
    // it would start at -6 and is cut to 0. A scale of 0 means shrunk: 500x300 allows 300/480, so
    // the picture is 400 wide and the border 5.
    const std::vector<Case> cases = {
        {1280, 960, 480, 2, {0, 0, 1280, 960}, {0, 0, 1280, 960}},         // no room for the border
        {1600, 1200, 480, 2, {160, 120, 1280, 960}, {144, 104, 1312, 992}},
        {1300, 970, 480, 2, {10, 5, 1280, 960}, {0, 0, 1300, 970}},        // the border cut by the window
        {1000, 800, 480, 1, {180, 160, 640, 480}, {172, 152, 656, 496}},
        {1920, 1440, 480, 3, {0, 0, 1920, 1440}, {0, 0, 1920, 1440}},
        {3840, 2160, 480, 4, {640, 120, 2560, 1920}, {608, 88, 2624, 1984}},
        {1280, 960, 400, 2, {0, 80, 1280, 800}, {0, 64, 1280, 832}},       // the text screen
        // Smaller than the picture: shrunk, keeping its shape.
        {320, 240, 480, 0, {0, 0, 320, 240}, {0, 0, 320, 240}},
        {500, 300, 480, 0, {50, 0, 400, 300}, {45, 0, 410, 300}},
        {400, 479, 480, 0, {0, 89, 400, 300}, {0, 84, 400, 310}},
    };
    for (const Case& c : cases) {
        const WindowLayout layout = LayOut(c.width, c.height, 640, c.pictureHeight, Scaling::Integer);
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(layout.scale, c.scale) << name;
        EXPECT_EQ(layout.picture, c.picture) << name << ": " << Describe({layout.picture});
        EXPECT_EQ(layout.border, c.border) << name << ": " << Describe({layout.border});
    }
}

TEST(WindowLayout, TheSurroundCoversTheRestOfTheWindowOnceOverscanInsideBlackOutside) {
    // The sizes cover the different surrounds: a border with black beyond it, a border cut by the
    // window, no surround at all, and a shrunk picture with a border only at its sides.
    for (const auto& size : std::vector<std::pair<int, int>>{{1600, 1200}, {1300, 970}, {1280, 960}, {500, 300}}) {
        const WindowLayout layout = LayOut(size.first, size.second, 640, 480, Scaling::Integer);
        // One counter for each window pixel. The second array remembers whether the last rectangle
        // painted there was overscan.
        std::vector<int> cover(static_cast<std::size_t>(size.first * size.second), 0);
        std::vector<int> overscan(cover.size(), 0);
        const auto paint = [&](const PixelRect& r, bool isOverscan) {
            for (int y = r.y; y < r.Bottom(); ++y)
                for (int x = r.x; x < r.Right(); ++x) {
                    ++cover[static_cast<std::size_t>(y * size.first + x)];
                    overscan[static_cast<std::size_t>(y * size.first + x)] = isOverscan;
                }
        };
        // The picture is painted along with the surround, so together they must account for the
        // whole window.
        paint(layout.picture, false);
        for (const SurroundPart& part : Surround(layout)) paint(part.rect, part.overscan);
        const std::string name = std::to_string(size.first) + "x" + std::to_string(size.second);
        // A count of 0 would be a gap that keeps old contents, and 2 would be an overlap drawn
        // twice.
        EXPECT_TRUE(std::all_of(cover.begin(), cover.end(), [](int n) { return n == 1; })) << name;
        for (int y = 0; y < size.second; ++y)
            for (int x = 0; x < size.first; ++x) {
                const PixelRect pixel{x, y, 1, 1};
                // The border rectangle includes the picture, so the overscan ring is what remains
                // of it once the picture is taken out.
                const bool ring = layout.border.Contains(pixel) && !layout.picture.Contains(pixel);
                ASSERT_EQ(overscan[static_cast<std::size_t>(y * size.first + x)], ring) << name << " at " << x << "," << y;
            }
    }
}

TEST(WindowLayout, ConversionScalesEachScreenPixelToABlockOfWindowPixels) {
    std::vector<std::uint8_t> picture(640 * 480);
    // Neighbours differ by 1 along a row and by 3 down a column, so reading one pixel off in
    // either direction gives another colour.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) picture[static_cast<std::size_t>(y * 640 + x)] = static_cast<std::uint8_t>((x + 3 * y) % 16);
    std::array<std::uint32_t, 16> colours{};
    // Sixteen different values, none of them equal to Untouched, so each colour names its entry
    // and a written pixel can be told from an unwritten one.
    for (std::size_t i = 0; i < 16; ++i) colours[i] = 0x100000u * static_cast<std::uint32_t>(i + 1);
    constexpr std::uint32_t Untouched = 0xDEADBEEF;

    struct Case {
        int width, height;
        PixelRect source;
    };
    // An odd-sized piece inside the picture, its bottom right corner, the whole picture shrunk,
    // and a small piece at scale 1 where only the picture's offset matters.
    for (const Case& c : std::vector<Case>{{1600, 1200, {5, 7, 9, 4}}, {1920, 1440, {630, 470, 10, 10}},
                                           {500, 300, {0, 0, 640, 480}}, {700, 500, {100, 50, 3, 3}}}) {
        const WindowLayout layout = LayOut(c.width, c.height, 640, 480, Scaling::Integer);
        std::vector<std::uint32_t> window(static_cast<std::size_t>(c.width * c.height), Untouched);
        ConvertToWindow(layout, picture.data(), c.source, colours, window.data(), c.width);
        // The conversion is expected to fill exactly this rectangle. In the first case 5,7 9x4 at
        // scale 2 becomes 170,134 18x8.
        const PixelRect target = ToWindow(layout, c.source);
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const std::uint32_t got = window[static_cast<std::size_t>(y * c.width + x)];
                // The window starts out filled with the marker, so any write beyond the target
                // shows, even one that would have had the right colour.
                if (!target.Contains(PixelRect{x, y, 1, 1})) {
                    ASSERT_EQ(got, Untouched) << name << " wrote outside at " << x << "," << y;
                    continue;
                }
                // The screen pixel this window pixel shows, and that it lies in the source.
                const int sx = (x - layout.picture.x) * 640 / layout.picture.w;
                const int sy = (y - layout.picture.y) * 480 / layout.picture.h;
                ASSERT_TRUE(c.source.Contains(PixelRect{sx, sy, 1, 1})) << name << " at " << x << "," << y;
                ASSERT_EQ(got, colours[picture[static_cast<std::size_t>(sy * 640 + sx)]]) << name << " at " << x << "," << y;
            }
        // Only whole scales have edges that are exact multiples. A shrunk picture has scale 0,
        // which this formula would turn into an empty rectangle.
        if (layout.scale > 0) {
            EXPECT_EQ(target, (PixelRect{layout.picture.x + c.source.x * layout.scale,
                                         layout.picture.y + c.source.y * layout.scale, c.source.w * layout.scale,
                                         c.source.h * layout.scale}))
                << name;
        }
    }
}

}  // namespace
