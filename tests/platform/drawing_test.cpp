// SPDX-License-Identifier: GPL-2.0-or-later
// Lines, boxes, filled boxes, points and circles: exact pixels, clipping at
// the screen edge, and one frame-changed notice per operation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <vector>

#include "platform/pc/framebuffer.h"
#include "support/machine_fixture.h"

namespace {

// Nonzero, so ink can't be mistaken for the 0 that GetPixel gives off the screen, and below 16, so
// it survives the four-bit colour mask.
constexpr int Ink = 5;

std::set<Pixel> Drawn() {
    const std::vector<Pixel> pixels = PixelsOfColour(Ink);
    return {pixels.begin(), pixels.end()};
}

// Starts from a fresh machine on each call, so the result holds this one line and nothing drawn
// before; that is what lets a test compare two calls.
std::set<Pixel> LinePixels(int x1, int y1, int x2, int y2) {
    FreshMachine();
    DrawLine(x1, y1, x2, y2, Ink);
    return Drawn();
}

struct LineCase {
    int x1, y1, x2, y2;
};

// Lines well inside the screen, with slopes in every octant and ties where
// the ideal line passes exactly between two pixels.
const std::vector<LineCase> InsideLines = {
    {100, 100, 100, 100}, {100, 100, 140, 100}, {100, 100, 100, 130}, {100, 100, 130, 130},
    {100, 100, 110, 103}, {103, 100, 105, 117}, {110, 102, 100, 107}, {102, 109, 109, 102},
    {100, 100, 102, 101}, {100, 100, 104, 1 + 100}, {100, 100, 106, 103}, {100, 100, 101, 102},
    {200, 50, 190, 55},   {300, 300, 250, 330},
};

TEST(DrawLine, CoversOnePixelPerStepAlongTheLongerAxisWithinHalfAPixelOfTheIdealLine) {
    for (const LineCase& c : InsideLines) {
        const std::set<Pixel> pixels = LinePixels(c.x1, c.y1, c.x2, c.y2);
        const int dx = c.x2 - c.x1, dy = c.y2 - c.y1;
        const bool xMajor = std::abs(dx) >= std::abs(dy);
        // 100,100 to 110,103 has dx 10 and dy 3, hence 10 steps and 11 pixels, as both ends are
        // drawn.
        const int steps = std::max(std::abs(dx), std::abs(dy));
        SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
        EXPECT_EQ(pixels.size(), static_cast<std::size_t>(steps + 1));
        EXPECT_TRUE(pixels.count({c.x1, c.y1}));
        EXPECT_TRUE(pixels.count({c.x2, c.y2}));
        std::set<int> majors;
        for (const Pixel& p : pixels) {
            const int major = xMajor ? p.x : p.y;
            majors.insert(major);
            // A single point has dx and dy of 0, and the division below would be by zero. Its
            // major coordinate is already in the set by then, so the comparison after the loop
            // still holds.
            if (steps == 0) continue;
            // t is how far along the line this pixel's step lies. On 100,100 to 110,103 the pixel
            // at x 105 has t 0.5 and an ideal y of 101.5.
            const double t = xMajor ? double(p.x - c.x1) / dx : double(p.y - c.y1) / dy;
            const double ideal = xMajor ? c.y1 + t * dy : c.x1 + t * dx;
            const int minor = xMajor ? p.y : p.x;
            // The bound of one half admits either pixel at a tie, such as y 101 or 102 for an
            // ideal 101.5; the tiny extra absorbs floating-point rounding.
            EXPECT_LE(std::abs(minor - ideal), 0.5 + 1e-9) << "pixel " << p.x << "," << p.y;
        }
        EXPECT_EQ(majors.size(), pixels.size()) << "two pixels on one step";
    }
}

// Ties are the hard part. On 100,100 to 102,101 the middle step has an ideal y of 100.5, and a
// rule that rounds along the direction of travel would pick 100 from one end and 101 from the
// other.
TEST(DrawLine, SamePixelsWhicheverEndComesFirst) {
    for (const LineCase& c : InsideLines) {
        EXPECT_EQ(LinePixels(c.x1, c.y1, c.x2, c.y2), LinePixels(c.x2, c.y2, c.x1, c.y1))
            << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

// A line crossing the edge shows exactly the on-screen part of the same line
// drawn where it fits.
TEST(DrawLine, ClippedAtTheScreenEdgeLikeTheSameLineUnclipped) {
    const std::vector<LineCase> crossing = {
        {-10, -5, 20, 10}, {-30, 40, 20, -20}, {630, 470, 650, 490}, {600, -7, 660, 3},
        {-3, 200, 5, 200}, {639, -20, 639, 20}, {-40, 479, 40, 479}, {10, 470, 18, 500},
    };
    // A whole number of pixels, so the moved line keeps its slope and its ties. The direction is
    // chosen per axis: 600,-7 to 660,3 moves left and down, to 500,93 to 560,103.
    const int shift = 100;
    for (const LineCase& c : crossing) {
        const std::set<Pixel> clipped = LinePixels(c.x1, c.y1, c.x2, c.y2);
        // Draw the same line moved into the middle of the screen, then move it back.
        const int mx = c.x1 > 300 ? -shift : shift, my = c.y1 > 240 || c.y2 > 240 ? -shift : shift;
        std::set<Pixel> expected;
        for (const Pixel& p : LinePixels(c.x1 + mx, c.y1 + my, c.x2 + mx, c.y2 + my)) {
            const Pixel back{p.x - mx, p.y - my};
            if (back.x >= 0 && back.x < ScreenWidth && back.y >= 0 && back.y < ScreenHeight) expected.insert(back);
        }
        // Without this, a case whose line misses the screen would pass by comparing two empty
        // sets.
        EXPECT_FALSE(expected.empty()) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
        EXPECT_EQ(clipped, expected) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

TEST(DrawLine, FarOffScreenLinesDrawOnlyTheirVisiblePart) {
    EXPECT_TRUE(LinePixels(-500, -300, -10, -1).empty());
    EXPECT_TRUE(LinePixels(700, 100, 900, 400).empty());
    // Equal dx and dy keep the pixels on x = y, so the visible part runs from 0,0 until the
    // height, the shorter side of the screen, runs out.
    const std::set<Pixel> diagonal = LinePixels(-1000, -1000, 2000, 2000);
    EXPECT_EQ(diagonal.size(), static_cast<std::size_t>(ScreenHeight));
    for (int i = 0; i < ScreenHeight; ++i) EXPECT_TRUE(diagonal.count({i, i})) << i;
}

// ---- Boxes ------------------------------------------------------------------------

struct BoxCase {
    int x1, y1, x2, y2;
};

// Each entry has its smaller corner first, which Perimeter and the range checks in the outline
// test rely on. The narrowest boxes are there because their opposite sides coincide or leave no
// inside.
const std::vector<BoxCase> Boxes = {
    {10, 39, 296, 401}, {50, 60, 50, 90}, {50, 60, 80, 60}, {70, 70, 70, 70}, {20, 30, 21, 31}, {5, 5, 20, 12},
};

// Adding up the four sides counts each corner twice, hence the 4 taken off: 5,5 to 20,12 is 16 by
// 8 and gives 32 + 16 - 4 = 44. A box one pixel wide or high is just a line; 50,60 to 50,90 has 31
// pixels, where the general formula would give 60.
int Perimeter(const BoxCase& b) {
    const int w = b.x2 - b.x1 + 1, h = b.y2 - b.y1 + 1;
    if (w == 1 || h == 1) return w * h;
    return 2 * w + 2 * h - 4;
}

TEST(DrawBox, SolidOutlineOnlyInEitherCornerOrder) {
    for (const BoxCase& b : Boxes) {
        for (int order = 0; order < 2; ++order) {
            FreshMachine();
            if (order == 0)
                DrawBox(b.x1, b.y1, b.x2, b.y2, Ink);
            else
                DrawBox(b.x2, b.y2, b.x1, b.y1, Ink);
            const std::set<Pixel> pixels = Drawn();
            SCOPED_TRACE(::testing::Message() << b.x1 << "," << b.y1 << " - " << b.x2 << "," << b.y2 << " order " << order);
            // A set holds no duplicates, so the right number of pixels, each of them on the
            // outline, leaves no room for a gap.
            EXPECT_EQ(pixels.size(), static_cast<std::size_t>(Perimeter(b)));
            for (const Pixel& p : pixels) {
                const bool onEdge = p.x == b.x1 || p.x == b.x2 || p.y == b.y1 || p.y == b.y2;
                EXPECT_TRUE(onEdge && p.x >= b.x1 && p.x <= b.x2 && p.y >= b.y1 && p.y <= b.y2);
            }
        }
    }
}

// Walks the outline the way a pattern runs along it and reports which pixels carry ink.
std::vector<bool> OutlineInk(int x1, int y1, int x2, int y2) {
    // Goes clockwise from the top left and visits each corner once, so index i is the i-th pixel
    // of the pattern. For 100,100 to 131,115 the sides give 32 + 15 + 31 + 14 = 92. It needs x1 <
    // x2 and y1 < y2; with a single row or column the way back would record the same pixels again.
    std::vector<bool> ink;
    auto at = [&](int x, int y) { ink.push_back(GetPixel(x, y) == Ink); };
    for (int x = x1; x <= x2; ++x) at(x, y1);
    for (int y = y1 + 1; y <= y2; ++y) at(x2, y);
    for (int x = x2 - 1; x >= x1; --x) at(x, y2);
    for (int y = y2 - 1; y > y1; --y) at(x1, y);
    return ink;
}

TEST(DrawBox, StyleBitsDrawOrLeaveEachPixelAlongTheOutline) {
    // 0xFF00 shows up a reversed bit order and 0x8001 a pattern that slips by one. The outline of
    // 92 pixels ends 12 into its sixth run of 16.
    const std::vector<std::uint16_t> styles = {0xFFFF, 0x5555, 0x0000, 0xFF00, 0x8001};
    const BoxCase box{100, 100, 131, 115};  // perimeter 92
    for (const std::uint16_t style : styles) {
        FreshMachine();
        // A background in another colour tells a pixel left alone from one painted with colour 0.
        FillBox(90, 90, 140, 120, 3);
        DrawBox(box.x1, box.y1, box.x2, box.y2, Ink, style);
        const std::vector<bool> ink = OutlineInk(box.x1, box.y1, box.x2, box.y2);
        SCOPED_TRACE(::testing::Message() << std::hex << style);
        ASSERT_EQ(ink.size(), 92u);
        // The pattern repeats every 16 pixels along the outline, starting with its top bit.
        for (std::size_t i = 0; i < ink.size(); ++i)
            EXPECT_EQ(ink[i], ((style >> (15 - i % 16)) & 1) != 0) << "outline pixel " << i;
        // Nothing off the outline.
        const int drawn = CountColour(Ink, 0, 0, 639, 479);
        EXPECT_EQ(drawn, static_cast<int>(std::count(ink.begin(), ink.end(), true)));
        // A clear bit leaves what was there.
        EXPECT_EQ(CountColour(3, 90, 90, 140, 120), 51 * 31 - drawn);
    }
}

TEST(DrawBox, DottedStyleAlternatesAllTheWayRound) {
    FreshMachine();
    DrawBox(10, 10, 25, 20, Ink, 0x5555);  // perimeter 52, a multiple of 2
    const std::vector<bool> ink = OutlineInk(10, 10, 25, 20);
    // 0x5555 has its top bit clear, so even outline pixels stay blank and odd ones get ink. With
    // an even length the last pixel is an odd one, so the pattern also alternates across the
    // starting corner.
    for (std::size_t i = 1; i < ink.size(); ++i) EXPECT_NE(ink[i], ink[i - 1]) << i;
    EXPECT_NE(ink.front(), ink.back());
}

// ---- Filled boxes and points -----------------------------------------------------------

TEST(FillBox, CornersIncludedInEitherOrderAndClippedAtTheEdge) {
    struct FillCase {
        int x1, y1, x2, y2;
        int ex1, ey1, ex2, ey2;  // the visible rectangle
    };
    const std::vector<FillCase> cases = {
        {12, 41, 294, 399, 12, 41, 294, 399}, {294, 399, 12, 41, 12, 41, 294, 399},
        {20, 300, 30, 290, 20, 290, 30, 300}, {7, 7, 7, 7, 7, 7, 7, 7},
        {-5, -5, 3, 2, 0, 0, 3, 2},           {630, 470, 700, 900, 630, 470, 639, 479},
    };
    for (const FillCase& c : cases) {
        FreshMachine();
        FillBox(c.x1, c.y1, c.x2, c.y2, Ink);
        const int area = (c.ex2 - c.ex1 + 1) * (c.ey2 - c.ey1 + 1);
        EXPECT_EQ(CountColour(Ink, c.ex1, c.ey1, c.ex2, c.ey2), area) << c.x1 << "," << c.y1;
        // The count inside the rectangle rules out holes; the same count over the whole screen
        // rules out stray pixels.
        EXPECT_EQ(CountColour(Ink, 0, 0, 639, 479), area) << c.x1 << "," << c.y1;
    }
}

TEST(SetPixel, OnScreenOnlyAndReadBack) {
    FreshMachine();
    const std::vector<Pixel> inside = {{0, 0}, {639, 0}, {0, 479}, {639, 479}, {320, 240}};
    for (const Pixel& p : inside) SetPixel(p.x, p.y, Ink);
    // Each point lies one step beyond one edge. If coordinates were turned into a linear offset
    // unchecked, 640,5 would land at the start of row 6.
    for (const Pixel& p : std::vector<Pixel>{{-1, 0}, {640, 5}, {5, -1}, {5, 480}}) SetPixel(p.x, p.y, 9);
    // The expected list runs row by row, as PixelsOfColour returns it, which is why 320,240 stands
    // before 0,479.
    EXPECT_EQ(PixelsOfColour(Ink), (std::vector<Pixel>{{0, 0}, {639, 0}, {320, 240}, {0, 479}, {639, 479}}));
    EXPECT_TRUE(PixelsOfColour(9).empty());
    EXPECT_EQ(GetPixel(-1, -1), 0);
    SetPixel(1, 1, 0x1C);  // only the four plane bits exist
    EXPECT_EQ(GetPixel(1, 1), 0xC);
}

// ---- Circles ---------------------------------------------------------------------------

TEST(DrawCircle, OutlineLiesAtTheRadiusAndIsSymmetricAndClosed) {
    for (double radius : {1.0, 2.0, 2.5, 5.0, 7.5, 20.0}) {
        FreshMachine();
        const int cx = 200, cy = 150;
        DrawCircle(cx, cy, radius, Ink);
        const std::set<Pixel> pixels = Drawn();
        SCOPED_TRACE(::testing::Message() << "radius " << radius);
        ASSERT_FALSE(pixels.empty());
        EXPECT_FALSE(pixels.count({cx, cy}));
        for (const Pixel& p : pixels) {
            const int dx = p.x - cx, dy = p.y - cy;
            EXPECT_LE(std::abs(std::hypot(dx, dy) - radius), 0.5 + 1e-9) << dx << "," << dy;
            // Mirrors left to right, top to bottom and across the diagonal. As this is asked of
            // every pixel, the three together imply all eight reflections.
            for (const Pixel& mirror : {Pixel{cx - dx, cy + dy}, Pixel{cx + dx, cy - dy}, Pixel{cx + dy, cy + dx}})
                EXPECT_TRUE(pixels.count(mirror)) << dx << "," << dy;
            // Closed: every pixel touches at least two others of the outline.
            int neighbours = 0;
            for (int ny = -1; ny <= 1; ++ny)
                for (int nx = -1; nx <= 1; ++nx)
                    if ((nx || ny) && pixels.count({p.x + nx, p.y + ny})) ++neighbours;
            EXPECT_GE(neighbours, 2) << dx << "," << dy;
        }
        // It reaches the rounded radius on both axes.
        const int axis = static_cast<int>(std::lround(radius));
        // lround takes halves away from zero, so radius 2.5 must reach 3 and 7.5 must reach 8.
        EXPECT_TRUE(pixels.count({cx + axis, cy}));
        EXPECT_TRUE(pixels.count({cx, cy - axis}));
    }
}

TEST(DrawCircle, ClippedAtTheCorner) {
    FreshMachine();
    DrawCircle(0, 0, 7.5, Ink);
    const std::vector<Pixel> pixels = PixelsOfColour(Ink);
    EXPECT_FALSE(pixels.empty());
    // With the centre at 0,0 a pixel's coordinates are also its offset from the centre, so no
    // subtraction is needed.
    for (const Pixel& p : pixels) EXPECT_LE(std::abs(std::hypot(p.x, p.y) - 7.5), 0.5 + 1e-9);
}

// ---- Frame-changed notices ---------------------------------------------------------------

class CountingBackend : public Backend {
public:
    bool OpenDisplay() override { return true; }
    bool MouseDriverInstalled() override { return true; }
    double Now() override { return 0; }
    double StartSecondsSinceMidnight() override { return 0; }
    std::string StartDate() override { return "01-01-1990"; }
    void Poll(PollKind) override {}
    void WaitUntil(double) override {}
    void FrameChanged() override { ++frameChanges; }
    void HoldTextScreen() override {}
    [[noreturn]] void Exit(int status) override { std::exit(status); }
    int frameChanges = 0;
};

TEST(FrameChanges, EveryDrawingOperationTellsTheBackendOnce) {
    FreshMachine();
    CountingBackend& counting = UseBackend(std::make_unique<CountingBackend>());
    // Sized for the 100 by 100 rectangle that the "put" entry saves. That entry captures the
    // buffer by reference, so it must outlive the list of operations.
    std::vector<std::uint8_t> saved(static_cast<std::size_t>(ImageSize(100, 100)));
    struct Operation {
        const char* name;
        std::function<void()> run;
    };
    // The "put" entry makes two calls but may give one notice, so SaveRect, which only reads the
    // screen, must give none.
    const std::vector<Operation> operations = {
        {"line", [] { DrawLine(0, 0, 639, 479, 1); }},
        {"box", [] { DrawBox(0, 0, 639, 479, 2); }},
        {"fill", [] { FillBox(0, 0, 639, 479, 3); }},
        {"pixel", [] { SetPixel(3, 3, 4); }},
        {"circle", [] { DrawCircle(300, 200, 50, 5); }},
        {"put", [&saved] { SaveRect(0, 0, 99, 99, saved); PutImage(200, 200, saved, PutXor); }},
        {"clear", [] { ClearScreen(); }},
        {"palette", [] { SetPaletteEntry(3, 0x3F); }},
    };
    for (const Operation& op : operations) {
        const std::uint64_t revision = Frame::Revision();
        counting.frameChanges = 0;
        op.run();
        EXPECT_EQ(counting.frameChanges, 1) << op.name;
        if (std::string(op.name) != "palette") {
            EXPECT_GT(Frame::Revision(), revision) << op.name;
        }
    }
    FreshMachine();
}

}  // namespace
