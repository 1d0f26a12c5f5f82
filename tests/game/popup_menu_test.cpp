// SPDX-License-Identifier: GPL-2.0-or-later
// The pop-up menu: its drawing, the item a click lands on, the marks that act
// inside the menu, and the screen put back when it closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/game_state.h"
#include "platform/pc/devices.h"
#include "platform/automation/sound_log.h"
#include "support/test_backend.h"
#include "platform/machine.h"
#include "support/machine_fixture.h"
#include "support/screen_fixture.h"
#include "support/png_reader.h"
#include "support/temp_folder.h"
#include "text/text.h"
#include "core/mouse.h"
#include "ui/popup_menu.h"

namespace {

// The tests open PopupMenu on a scripted machine and check what it returns, which marks it changes
// and what it draws. The menu keeps control until an item is chosen or Esc is pressed, so the
// mouse, key and screenshot commands must be queued with HeadlessSetScript before the call.
// Screenshots taken by the script show the open menu, while GetPixel and ScreenCopy afterwards
// show the screen it left behind. Titles, texts and marks pass through gs, where items count from
// 1.
constexpr int Left = 230;
constexpr int Top = 60;
constexpr int Width = 18;
// Width is in text columns of 8 pixels, and the other 32 pixels are 16 on each side, which is why
// item texts start at Left + 16.
constexpr int Right = Left + Width * 8 + 32;  // 406

// Each item takes 23 lines, so a menu of three ends at 60 + 69 + 10 = 139.
int Bottom(int count) { return Top + count * 23 + 10; }
// Top line of item k's text, with k counting from 1: 69 for the first item, 92 for the second.
int ItemLine(int k) { return Top + 9 + 23 * (k - 1); }

// Pixels next to each other always differ, by 5 across and by 3 down (mod 16), so a background put
// back one pixel off does not match.
int Pattern(int x, int y) { return (x * 5 + y * 3) % 16; }

class Popup : public MachineTest {
protected:
    // Table tests call this again for every case, to start each from a freshly painted screen and
    // a shown pointer. The graphics mode has to be set before the pattern is painted.
    void SetUp() override {
        MachineTest::SetUp();
        SetGraphicsMode();
        UseRomFont();
        gs.soundOn = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) SetPixel(x, y, Pattern(x, y));
        MouseShow();
        MouseSetPosition(320, 240);
    }

    void SetMenu(const std::string& title, const std::vector<std::pair<std::string, i16>>& items) {
        gs.menuTitle = title;
        // All ten slots are blanked first, so that a shorter menu keeps no texts or marks from the
        // one before.
        for (int k = 1; k <= 10; ++k) {
            gs.menuItems[k] = std::string(20, ' ');
            gs.menuMarks[k] = 0;
        }
        int k = 0;
        for (const auto& [text, mark] : items) {
            ++k;
            gs.menuItems[k] = text;
            // Texts have a fixed length of 20: "Exit" gets 16 blanks, and a longer text would be
            // cut.
            gs.menuItems[k].resize(20, ' ');
            gs.menuMarks[k] = mark;
        }
    }

    // Items "Item 1".. with mark 0.
    void PlainMenu(int count) {
        std::vector<std::pair<std::string, i16>> items;
        for (int k = 1; k <= count; ++k) items.push_back({"Item " + std::to_string(k), 0});
        SetMenu("Main Menu", items);
    }

    // The picture is read as colour numbers, so it compares directly with GetPixel and Pattern.
    // Callers check ok before they use the pixels.
    DecodedPng Shot(const std::string& name) { return ReadIndexedPng(folder_.File(name)); }
    std::string ShotCommand(const std::string& name) { return "screenshot " + folder_.File(name) + "\n"; }

    TempFolder folder_;
};

std::string Click(int x, int y) {
    return "mouse " + std::to_string(x) + " " + std::to_string(y) + "\nclick left\n";
}

// Works from the default Left and Top. It also serves a menu opened at x 223 with the same top,
// since x 290 is still inside it.
std::string ClickItem(int k) { return Click(Left + 60, ItemLine(k) + 5); }

// The region of the screen shot, row by row.
std::vector<int> Region(const DecodedPng& png, int x1, int y1, int x2, int y2) {
    std::vector<int> pixels;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) pixels.push_back(png.IndexAt(x, y));
    return pixels;
}

// Walks the live screen in the same order as Region, both corners included, so the two results can
// be compared as whole vectors.
std::vector<int> ScreenRegion(int x1, int y1, int x2, int y2) {
    std::vector<int> pixels;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) pixels.push_back(GetPixel(x, y));
    return pixels;
}

int CountIn(const DecodedPng& png, int colour, int x1, int y1, int x2, int y2) {
    const std::vector<int> pixels = Region(png, x1, y1, x2, y2);
    return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour));
}

TEST_F(Popup, TitleTabIsCentredWithHalvesToEven) {
    struct Case {
        std::string title;
        int left, width, tx;
    };
    // The text starts at left + (width x 8 + 32) / 2 - 9 x length / 2. For "Main Menu" at 230 that
    // is 230 + 88 - 40.5 = 277.5, and at 231 it is 278.5. Both must give 278, where rounding
    // halves up would give 279 for the second.
    const Case cases[] = {
        {"Main Menu", 230, 18, 278},     // 277.5
        {"Main Menu", 231, 18, 278},     // 278.5
        {"Main Menu", 235, 17, 278},     // 278.5
        {"Main Menu", 460, 17, 504},     // 503.5
        {"Game Options", 223, 20, 265},  // exact
        {"Game Options", 430, 20, 472},  // exact
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.title << " at " << c.left << " width " << c.width);
        SetUp();
        PlainMenu(3);
        gs.menuTitle = c.title;
        // The screenshot has to come before Esc, because closing the menu puts the old screen
        // back.
        HeadlessSetScript(ShotCommand("tab.png") + "key Esc\n");
        ASSERT_EQ(PopupMenu(3, c.width, c.left, Top), 0);
        const DecodedPng png = Shot("tab.png");
        ASSERT_TRUE(png.ok);
        // Title characters advance 9 pixels, so te is the first pixel column after the text.
        const int tx = c.tx, te = tx + 9 * static_cast<int>(c.title.size());
        const int row = Top - 15;
        struct Point {
            int x, y, colour;
        };
        // The points cross the left side of the tab from the outside in, then the right side from
        // the inside out, then the top edge and its corners. Pattern values mark the first pixel
        // beyond the tab, which must be untouched.
        const Point points[] = {
            {tx - 14, row, Pattern(tx - 14, row)},
            {tx - 13, row, 7},
            {tx - 12, row, 15},
            {tx - 11, row, 7},
            {tx - 10, row, 9},
            {tx - 7, row, 9},
            {tx - 6, row, 0},
            {te + 6, row, 0},
            {te + 7, row, 9},
            {te + 10, row, 9},
            {te + 11, row, 7},
            {te + 12, row, 15},
            {te + 13, row, 7},
            {te + 14, row, Pattern(te + 14, row)},
            {tx - 13, Top - 27, 7},
            {tx - 12, Top - 27, 7},
            {te + 12, Top - 27, 7},
            {tx - 13, Top - 28, Pattern(tx - 13, Top - 28)},
            {tx - 11, Top - 26, 15},
            {te + 11, Top - 26, 15},
            {tx - 10, Top - 25, 7},
            {tx - 10, Top - 24, 9},
            {tx - 7, Top - 21, 9},
            {tx - 6, Top - 21, 9},
            {tx - 6, Top - 20, 0},
            {tx - 13, Top - 2, 7},
            {tx - 10, Top - 2, 9},
        };
        for (const Point& p : points) EXPECT_EQ(png.IndexAt(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
    }
}

TEST_F(Popup, FrameSeparatorsAndItemTextsByMark) {
    const std::vector<std::pair<std::string, i16>> items = {
        {"Plain", 0},      {"Checked", 1},  {"Unchecked", 2}, {"Reset", 5},  {"Attention", 10},
        {"Colours", 66},   {"Mouse", 77},   {"Exit", 88},     {"Spent", 99},
    };
    const int count = static_cast<int>(items.size());
    SetMenu("Main Menu", items);
    HeadlessSetScript(ShotCommand("menu.png") + "key Esc\n");
    ASSERT_EQ(PopupMenu(count, Width, Left, Top), 0);
    const DecodedPng png = Shot("menu.png");
    ASSERT_TRUE(png.ok);
    const int bottom = Bottom(count);

    // The frame, from the outside in, on a row between two separators.
    const int row = ItemLine(1) + 14;
    // Eight pixels from the outer edge inwards, starting one pixel outside the nominal rectangle:
    // Left - 1 is the first frame pixel and Left + 6 the first black one.
    const int ring[] = {7, 15, 7, 9, 9, 9, 9, 0};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(png.IndexAt(Left - 1 + i, row), ring[i]) << "left ring " << i;
        EXPECT_EQ(png.IndexAt(Right + 1 - i, row), ring[i]) << "right ring " << i;
        EXPECT_EQ(png.IndexAt(Left + 60, bottom + 1 - i), ring[i]) << "bottom ring " << i;
    }
    EXPECT_EQ(png.IndexAt(Left - 2, row), Pattern(Left - 2, row));
    EXPECT_EQ(png.IndexAt(Right + 2, row), Pattern(Right + 2, row));
    EXPECT_EQ(png.IndexAt(Left + 60, bottom + 2), Pattern(Left + 60, bottom + 2));

    // A separator under every item but the last.
    for (int k = 1; k <= count; ++k) {
        const int y = ItemLine(k);
        // Under the last item the black inside ends at y + 18.
        for (int dy : {17, 18, 19}) {
            // Bottom(count) is 24 lines below the last item line, so y + 19 is bottom - 5, which
            // already belongs to the frame.
            if (k == count && dy == 19) continue;
            const int want = k < count ? FrameColour : BlackColour;
            EXPECT_EQ(png.IndexAt(Left + 6, y + dy), want) << "item " << k;
            EXPECT_EQ(png.IndexAt(Right - 6, y + dy), want) << "item " << k;
        }
        EXPECT_EQ(png.IndexAt(Left + 6, y + 16), BlackColour);
    }

    // Each item's text as the renderer draws it with its mark's prefix and face.
    for (int k = 1; k <= count; ++k) {
        SCOPED_TRACE(items[static_cast<std::size_t>(k - 1)].first);
        const i16 mark = items[static_cast<std::size_t>(k - 1)].second;
        const int y = ItemLine(k);
        std::string prefix;
        // Character 251 is the check mark in the PC character set. Mark 2 puts two blanks in its
        // place, so the text does not move when an item is toggled.
        if (mark == 1) prefix = std::string(1, static_cast<char>(251)) + " ";
        if (mark == 2) prefix = "  ";
        const std::string text = prefix + gs.menuItems[k];
        // The menu has closed by now, so the live screen is free to draw the expected item on. It
        // is then compared with the screenshot of the open menu.
        FillBox(Left + 6, y - 2, Right - 6, y + 16, 0);
        int px = Left + 18, py = y + 2;
        DrawRom14Text(text, px, py, 8, 0, 1);
        px = Left + 17;
        py = y + 1;
        DrawRom14Text(text, px, py, 8, 0, 9);
        px = Left + 16;
        py = y;
        // The face goes on last, over the two shadow layers, at the top left. Only mark 10 changes
        // its colour. An item that already has mark 99 when the menu opens is still drawn in 14.
        DrawRom14Text(text, px, py, 8, 0, mark == 10 ? 12 : 14);
        EXPECT_EQ(Region(png, Left + 6, y - 2, Right - 6, y + 16), ScreenRegion(Left + 6, y - 2, Right - 6, y + 16));
    }
}

TEST_F(Popup, EscapeReturnsZeroAndPutsTheScreenBack) {
    struct Case {
        i16 targetCursorActive;
        bool targetShapeAfter;
    };
    const Case cases[] = {{0, false}, {1, true}};
    SetMenuPointer();
    // A copy is needed here, since the pointer's shape is replaced two lines further on.
    const PointerShape menuShape = TheMouse().Shape();
    SetTargetPointer();
    const PointerShape targetShape = TheMouse().Shape();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "targetCursorActive " << c.targetCursorActive);
        SetUp();
        SetMenuPointer();
        // With 1 the menu must switch to the target pointer on closing, although the menu pointer
        // was set before it opened.
        gs.targetCursorActive = c.targetCursorActive;
        PlainMenu(10);
        const auto before = ScreenCopy();
        HeadlessSetScript("key a\nkey Enter\nkey Esc\n");
        EXPECT_EQ(PopupMenu(10, 20, 30, 27), 0);  // the largest menu, tab at the top edge
        EXPECT_TRUE(before == ScreenCopy());
        const PointerShape& shape = TheMouse().Shape();
        const PointerShape& expected = c.targetShapeAfter ? targetShape : menuShape;
        EXPECT_EQ(shape.hotX, expected.hotX);
        EXPECT_TRUE(shape.cursorMask == expected.cursorMask);
        EXPECT_EQ(TheMouse().ShowCounter(), 0) << "the pointer is shown again";
    }
}

TEST_F(Popup, EachItemAnswersToItsBandOfLinesSeparatorIncluded) {
    const int count = 10;
    // From two lines above the text line to the last separator line and the
    // line after it, which already is the next item's.
    const int offsets[] = {-2, 0, 5, 16, 17, 19, 20};
    for (int k = 1; k <= count; ++k) {
        for (int dy : offsets) {
            for (int x : {Left + 6, Right - 6}) {
                SCOPED_TRACE(testing::Message() << "item " << k << " line +" << dy << " x " << x);
                SetUp();
                PlainMenu(count);
                // Set after PlainMenu, which clears the marks. Marks 0 and 10 alternate because
                // both are ordinary items that close the menu when clicked.
                gs.menuMarks[k] = (k % 2) ? 0 : 10;
                HeadlessSetScript(Click(x, ItemLine(k) + dy));
                EXPECT_EQ(PopupMenu(count, Width, Left, Top), k);
            }
        }
    }
}

// The pointer rests on item 2 throughout, so an input that wrongly selected would return 2. Only
// the final Esc closes the menu, with 0.
TEST_F(Popup, RightAndMiddleButtonsAndOtherKeysDoNotSelect) {
    PlainMenu(4);
    const std::string at = "mouse " + std::to_string(Left + 60) + " " + std::to_string(ItemLine(2) + 5) + "\n";
    HeadlessSetScript(at + "click right\nclick middle\nkey Enter\nkey 2\nkey Space\nkey Esc\n");
    EXPECT_EQ(PopupMenu(4, Width, Left, Top), 0);
}

// The range set by the menu outlasts it. For six items the pointer is held between (236, 67) and
// (400, 202).
TEST_F(Popup, PointerStaysInsideTheListAfterTheMenu) {
    PlainMenu(6);
    HeadlessSetScript("mouse 0 0\nkey Esc\n");
    ASSERT_EQ(PopupMenu(6, Width, Left, Top), 0);
    MouseSetPosition(0, 0);
    EXPECT_EQ(TheMouse().X(), Left + 6);
    EXPECT_EQ(TheMouse().Y(), Top + 7);
    MouseSetPosition(639, 479);
    EXPECT_EQ(TheMouse().X(), Right - 6);
    EXPECT_EQ(TheMouse().Y(), Bottom(6) - 6);
}

TEST_F(Popup, CheckItemsToggleInPlace) {
    struct Case {
        int clicks;
        i16 first, second;
    };
    // A click swaps marks 1 and 2 and keeps the menu open, so an odd number of clicks exchanges
    // the two items and an even number restores them.
    const Case cases[] = {{1, 2, 1}, {2, 1, 2}, {3, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clicks << " clicks on each");
        SetUp();
        SetMenu("Game Options", {{"Islands", 1}, {"Mine Sweeping", 2}, {"Save configuration", 0}});
        std::string script = ShotCommand("open.png");
        for (int i = 0; i < c.clicks; ++i) script += ClickItem(1) + ClickItem(2);
        script += ShotCommand("after.png") + "key Esc\n";
        HeadlessSetScript(script);
        ASSERT_EQ(PopupMenu(3, 20, 223, Top), 0);
        EXPECT_EQ(gs.menuMarks[1], c.first);
        EXPECT_EQ(gs.menuMarks[2], c.second);

        const DecodedPng open = Shot("open.png");
        const DecodedPng after = Shot("after.png");
        ASSERT_TRUE(open.ok && after.ok);
        if (c.clicks % 2 == 0) {
            EXPECT_TRUE(open.indices == after.indices) << "two toggles leave the screen as it was";
        } else {
            // The two prefixes swapped: the check mark moved from the first
            // item to the second, and nothing else changed.
            const int x1 = 223 + 6, x2 = 223 + 26;
            const int y1 = ItemLine(1), y2 = ItemLine(2);
            EXPECT_EQ(Region(after, x1, y2 - 2, x2, y2 + 16), Region(open, x1, y1 - 2, x2, y1 + 16));
            EXPECT_EQ(Region(after, x1, y1 - 2, x2, y1 + 16), Region(open, x1, y2 - 2, x2, y2 + 16));
            EXPECT_GT(CountIn(open, 14, x1, y1, x2, y1 + 13), 0) << "the check mark is drawn";
            EXPECT_EQ(CountIn(open, 14, x1, y2, x2, y2 + 13), 0);
            int differing = 0;
            for (std::size_t i = 0; i < open.indices.size(); ++i) differing += open.indices[i] != after.indices[i];
            // Each pixel of the check mark counts twice, once where it disappears from the first
            // item and once where it appears in the second. Colours 14, 9 and 1 are its face and
            // two shadows. A larger total would mean that something else on the screen changed.
            EXPECT_EQ(differing, 2 * CountIn(open, 14, x1, y1, x2, y1 + 15) +
                                     2 * CountIn(open, 9, x1, y1, x2, y1 + 15) +
                                     2 * CountIn(open, 1, x1, y1, x2, y1 + 15));
        }
    }
}

TEST_F(Popup, ConfirmedResetGreysTheItemAndThenOnlyBeeps) {
    // The score file is opened by its bare name, so the test has to run inside the temporary
    // folder.
    InDirectory here(folder_.Path());
    folder_.Write("DRMVL.SCO", std::vector<std::uint8_t>(46, 'A'));
    SetMenu("Main Menu", {{"Game Options", 0}, {"High Scores", 0}, {"Reset High Scores", 5}, {"Continue", 0}});
    // The box opens at (left + 15, top + 23 x 3 + 3); its Yes button is at
    // its (17, 41).
    const int boxX = Left + 15, boxY = Top + 72;
    // The first click asks and Yes confirms. After the screenshot come two more clicks on the
    // greyed item, which account for the two beeps expected; the reset itself makes no sound.
    HeadlessSetScript(ClickItem(3) + Click(boxX + 30, boxY + 50) + ShotCommand("grey.png") + ClickItem(3) +
                      ClickItem(3) + "key Esc\n");
    EXPECT_EQ(PopupMenu(4, Width, Left, Top), 0);
    // Mark 99 replaces 5, so the item cannot start a second reset while the menu stays open.
    EXPECT_EQ(gs.menuMarks[3], 99);
    EXPECT_EQ(folder_.Read("DRMVL.SCO").size(), 3u) << "the table was reset";
    EXPECT_EQ(FormatSoundEvents(HeadlessSoundEvents()), "beep\nbeep\n") << "with sound off too";

    const DecodedPng png = Shot("grey.png");
    ASSERT_TRUE(png.ok);
    const int y = ItemLine(3);
    EXPECT_EQ(CountIn(png, 14, Left + 6, y - 2, Right - 6, y + 16), 0);
    EXPECT_GT(CountIn(png, 7, Left + 6, y - 2, Right - 6, y + 16), 20);
    EXPECT_GT(CountIn(png, 14, Left + 6, ItemLine(2) - 2, Right - 6, ItemLine(2) + 16), 20) << "others stay yellow";
}

// A reset that could not empty the file leaves the item to be tried again.
TEST_F(Popup, AFailedResetLeavesTheItemAsItWas) {
    InDirectory here(folder_.Path());
    const std::vector<std::uint8_t> records(46, 'A');
    folder_.Write("DRMVL.SCO", records);
    // Read-only, so that emptying the file fails while the test can still read it back and compare
    // it.
    std::filesystem::permissions(folder_.File("DRMVL.SCO"), std::filesystem::perms::owner_read);
    SetMenu("Main Menu", {{"Reset High Scores", 5}, {"Continue", 0}});
    // The box opens 3 lines below the end of the clicked item: 23 x 1 + 3 = 26 for the first item,
    // 72 for the third.
    const int boxX = Left + 15, boxY = Top + 26;
    // The last click selects Continue, which also shows that the menu goes on taking input after
    // the failure.
    HeadlessSetScript(ClickItem(1) + Click(boxX + 30, boxY + 50) + ShotCommand("after.png") + ClickItem(2));
    testing::internal::CaptureStderr();
    EXPECT_EQ(PopupMenu(2, Width, Left, Top), 2);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(gs.menuMarks[1], 5);
    EXPECT_EQ(folder_.Read("DRMVL.SCO"), records);
    // Exactly one line is reported for the failed reset.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    const DecodedPng png = Shot("after.png");
    ASSERT_TRUE(png.ok);
    const int y = ItemLine(1);
    EXPECT_GT(CountIn(png, 14, Left + 6, y - 2, Right - 6, y + 16), 20) << "still yellow, not grey";
}

TEST_F(Popup, ResetAnsweredNoChangesNothingAndAsksAgain) {
    InDirectory here(folder_.Path());
    folder_.Write("DRMVL.SCO", std::vector<std::uint8_t>(46, 'A'));
    SetMenu("Main Menu", {{"Reset High Scores", 5}, {"Continue", 0}});
    // Both the small and the capital letter answer no. Mark 5 stays, so the second click on the
    // item asks again.
    HeadlessSetScript(ShotCommand("open.png") + ClickItem(1) + "key n\n" + ShotCommand("after.png") + ClickItem(1) +
                      "key N\n" + ClickItem(2));
    EXPECT_EQ(PopupMenu(2, Width, Left, Top), 2);
    EXPECT_EQ(gs.menuMarks[1], 5);
    EXPECT_EQ(folder_.Read("DRMVL.SCO").size(), 46u);
    EXPECT_TRUE(Shot("open.png").indices == Shot("after.png").indices);
}

TEST_F(Popup, ExitAnsweredNoLeavesTheMenuOpen) {
    SetMenu("Main Menu", {{"New Game", 0}, {"Exit Game", 88}, {"Continue", 0}});
    const auto before = ScreenCopy();
    // The two screenshots enclose the question, so comparing them shows that the box put back
    // every menu pixel it covered.
    HeadlessSetScript(ShotCommand("open.png") + ClickItem(2) + "key n\n" + ShotCommand("after.png") + "key Esc\n");
    EXPECT_EQ(PopupMenu(3, Width, Left, Top), 0);
    EXPECT_EQ(gs.menuMarks[2], 88);
    EXPECT_TRUE(Shot("open.png").indices == Shot("after.png").indices);
    EXPECT_TRUE(before == ScreenCopy());
    // The yes/no box set a range of its own; the menu's is back.
    MouseSetPosition(0, 479);
    EXPECT_EQ(TheMouse().X(), Left + 6);
    EXPECT_EQ(TheMouse().Y(), Bottom(3) - 6);
}

TEST_F(Popup, ExitAnsweredYesEndsTheProgramInTextMode) {
    SetMenu("Main Menu", {{"New Game", 0}, {"Exit Game", 88}, {"Continue", 0}});
    // The block runs in a child process, so ending the program does not end the test run. If the
    // menu returned, the child would leave with code 3, which does not match the expected 0.
    EXPECT_EXIT(
        {
            AllowExit();
            HeadlessSetScript(ClickItem(2) + "key y\n");
            PopupMenu(3, Width, Left, Top);
            std::_Exit(3);  // not reached: the menu does not return
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Popup, DialogItemsRunInsideTheMenu) {
    // Both dialogs close with the key C. The mouse dialog opens beside its
    // item, at most at x 439; its Save button's face starts at its (10, 46).
    struct Case {
        const char* name;
        i16 mark;
        int left, top;
        int dialogX, dialogY;  // -1: not checked
    };
    // The mouse dialog opens 16 pixels left of the menu: 230 - 16 = 214. From 460 the same step
    // would give 444, so the limit of 439 applies.
    const Case cases[] = {
        {"mouse set up, battle menu", 77, 230, 29, 214, 29 + 23 * 2 + 3},
        {"mouse set up, title screen menu", 77, 460, 90, 439, 90 + 23 * 2 + 3},
        {"colour editor", 66, 235, 39, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SetMenu("Main Menu", {{"Game Options", 0}, {"Dialog", c.mark}, {"Continue", 0}});
        // ClickItem is tied to Left and Top, so the click on item 2 is worked out from the case's
        // own corner.
        const std::string click = "mouse " + std::to_string(c.left + 60) + " " +
                                  std::to_string(c.top + 9 + 23 + 5) + "\nclick left\n";
        HeadlessSetScript(ShotCommand("open.png") + click + ShotCommand("dialog.png") + "key c\n" +
                          ShotCommand("after.png") + "key Esc\n");
        EXPECT_EQ(PopupMenu(3, 17, c.left, c.top), 0);
        // Unlike a confirmed reset, a dialog leaves its mark alone, so the item can be opened
        // again.
        EXPECT_EQ(gs.menuMarks[2], c.mark);
        const DecodedPng open = Shot("open.png"), dialog = Shot("dialog.png"), after = Shot("after.png");
        ASSERT_TRUE(open.ok && dialog.ok && after.ok);
        EXPECT_FALSE(open.indices == dialog.indices) << "the dialog was shown";
        EXPECT_TRUE(open.indices == after.indices) << "and the menu is as it was";
        if (c.dialogX >= 0) {
            EXPECT_EQ(dialog.IndexAt(c.dialogX + 10, c.dialogY + 46), FaceColour);
            // Two pixels up and left of the face lies the button's light edge, so the pair of
            // checks pins down where the dialog stands.
            EXPECT_EQ(dialog.IndexAt(c.dialogX + 8, c.dialogY + 44), LightColour);
        }
        // The dialogs set ranges of their own; the menu's is back.
        MouseSetPosition(639, 0);
        // The right limit is the menu's right edge less 6: for width 17 that is left + 162, or 392
        // for the menu at 230.
        EXPECT_EQ(TheMouse().X(), c.left + 17 * 8 + 32 - 6);
        EXPECT_EQ(TheMouse().Y(), c.top + 7);
    }
}

}  // namespace
