// SPDX-License-Identifier: GPL-2.0-or-later
// The mouse services the screens share: the release rule, the waits, the shapes.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/game_state.h"
#include "platform/pc/devices.h"
#include "support/test_backend.h"
#include "support/machine_fixture.h"
#include "platform/machine.h"
#include "core/mouse.h"

namespace {

class MouseServices : public ::testing::Test {
protected:
    void SetUp() override {
        NewMachine();
        gs = GameState{};
    }
};

TEST_F(MouseServices, WaitMouseReleaseWaitsForTheReleaseThenForgetsKeyAndButtons) {
    HeadlessSetScript("press left\nwait 0.5\nrelease left\n");
    ReadMouse();
    ASSERT_EQ(gs.mouseButtons, 1);
    const double before = SecondsSinceMidnight();
    gs.lastKey = std::string(1, 'x');  // not = "x": GCC 12 -O3 warns falsely (-Wrestrict) there
    WaitMouseRelease();
    EXPECT_GE(SecondsSinceMidnight() - before, 0.4);  // it waited for the release
    EXPECT_EQ(gs.mouseButtons, 0);
    EXPECT_EQ(gs.lastKey, "");
}

TEST_F(MouseServices, AKeyPressedDuringAnActionIsDropped) {
    TheKeyboard().PushChar('s');
    gs.lastKey = ReadKey();
    ASSERT_EQ(gs.lastKey, "s");
    WaitMouseRelease();  // no button is down: returns at once
    EXPECT_EQ(gs.lastKey, "");
}

TEST_F(MouseServices, PauseLastsItsTime) {
    for (double seconds : {0.2, 0.3, 1.0}) {
        const double before = SecondsSinceMidnight();
        Pause(seconds);
        const double waited = SecondsSinceMidnight() - before;
        EXPECT_GE(waited, seconds - 1e-9);
        EXPECT_LT(waited, seconds + 0.06);  // within a clock tick
    }
}

TEST_F(MouseServices, TheDriverReportsTwoButtonsOrNone) {
    EXPECT_EQ(MousePresent(), 2);
    Options noMouse;
    noMouse.noMouse = true;
    NewMachine(noMouse);
    EXPECT_EQ(MousePresent(), -1);
}

TEST_F(MouseServices, RangeAndPositionReachTheReadings) {
    MouseSetRange(344, 626, 41, 399);
    MouseSetPosition(10, 10);  // outside: kept inside the range
    ReadMouse();
    EXPECT_EQ(gs.mouseX, 344);
    EXPECT_EQ(gs.mouseY, 41);
    MouseSetPosition(485, 220);
    ReadMouse();
    EXPECT_EQ(gs.mouseX, 485);
    EXPECT_EQ(gs.mouseY, 220);
}

// Masks built from the pictures of the two shapes: for the menu pointer #
// is white (screen bit 0, cursor bit 1) and . shows the screen; the target
// sight keeps the whole screen and inverts it under x.
std::uint16_t Bits(const char* row, char ink) {
    std::uint16_t bits = 0;
    for (int i = 0; i < 16; ++i)
        if (row[i] == ink) bits = static_cast<std::uint16_t>(bits | (0x8000 >> i));
    return bits;
}

TEST_F(MouseServices, TheTwoShapes) {
    const char* const menuPicture[16] = {
        "####............", ".#..#...........", "..#.#...........", "...##........##.",
        "....#..........#", "...#.#.........#", "...#..#........#", "...#...#.......#",
        "....########...#", ".........#..#..#", "..........#..#.#", "...........#.#.#",
        "............#.#.", "....#........#..", "....#.......#...", ".....#######....",
    };
    const char* const targetPicture[16] = {
        ".......xx.......", ".......xx.......", ".......xx.......", "...xxxxxxxxxx...",
        "...xx......xx...", "...xx......xx...", "...xx......xx...", "xxxxx..xx..xxxxx",
        "xxxxx..xx..xxxxx", "...xx......xx...", "...xx......xx...", "...xx......xx...",
        "...xxxxxxxxxx...", ".......xx.......", ".......xx.......", ".......xx.......",
    };
    SetMenuPointer();
    EXPECT_EQ(TheMouse().Shape().hotX, 1);
    EXPECT_EQ(TheMouse().Shape().hotY, 1);
    for (int row = 0; row < 16; ++row) {
        const std::uint16_t white = Bits(menuPicture[row], '#');
        EXPECT_EQ(TheMouse().Shape().cursorMask[row], white) << "menu row " << row;
        EXPECT_EQ(TheMouse().Shape().screenMask[row], static_cast<std::uint16_t>(~white)) << "menu row " << row;
    }
    SetTargetPointer();
    EXPECT_EQ(TheMouse().Shape().hotX, 8);
    EXPECT_EQ(TheMouse().Shape().hotY, 8);
    for (int row = 0; row < 16; ++row) {
        EXPECT_EQ(TheMouse().Shape().cursorMask[row], Bits(targetPicture[row], 'x')) << "target row " << row;
        EXPECT_EQ(TheMouse().Shape().screenMask[row], 0xFFFF) << "target row " << row;
    }
}

}  // namespace
