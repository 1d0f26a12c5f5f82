// The mouse services the screens share: the release rule, the waits, the shapes.
#include <gtest/gtest.h>

#include "flow/game_state.h"
#include "platform/devices.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "ui/mouse.h"

namespace {

class MouseServices : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMachine();
        gs = GameState{};
    }
};

TEST_F(MouseServices, WaitMouseReleaseWaitsForTheReleaseThenForgetsKeyAndButtons) {
    HeadlessSetScript("press left\nwait 0.5\nrelease left\n");
    ReadMouse();
    ASSERT_EQ(gs.mouseButtons, 1);
    const double before = SecondsSinceMidnight();
    gs.lastKey = "x";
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
    ResetMachine(noMouse);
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

TEST_F(MouseServices, TheTwoShapes) {
    SetTargetPointer();
    EXPECT_EQ(TheMouse().Shape().hotX, 8);
    EXPECT_EQ(TheMouse().Shape().screenMask[0], 0xFFFF);
    EXPECT_EQ(TheMouse().Shape().cursorMask[7], 0xF99F);
    EXPECT_EQ(TheMouse().Shape().cursorMask[15], 0x0180);
    SetMenuPointer();
    EXPECT_EQ(TheMouse().Shape().hotY, 1);
    EXPECT_EQ(TheMouse().Shape().screenMask[8], 0xF00E);
    EXPECT_EQ(TheMouse().Shape().cursorMask[15], 0x07F0);
}

}  // namespace
