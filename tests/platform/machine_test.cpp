// SPDX-License-Identifier: GPL-2.0-or-later
// The Machine owns the devices and the backend: a new machine is a PC at
// power-on, and a program that never built one, or built two, stops at once
// instead of running on some stand-in.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/machine.h"
#include "platform/pc/devices.h"
#include "platform/pc/files.h"
#include "platform/pc/pc_machine.h"
#include "support/machine_fixture.h"

namespace {

TEST(MachineDeathTest, UsingTheMachineWhenNoneWasBuiltStopsWithAMessage) {
    TestMachine().reset();
    // The death check runs its statement in a child process, so the test itself survives and the
    // next line starts from the same state, with no machine.
    EXPECT_DEATH(DrawLine(0, 0, 10, 10, 15), "no machine was built");
    EXPECT_DEATH(ReadKey(), "no machine was built");
    EXPECT_DEATH(Random(), "no machine was built");
}

TEST(MachineDeathTest, AMachineWithoutABackendStopsWithAMessage) {
    // The old machine has to go first. Assigning directly would construct the new one while the
    // old still lived, and a second live machine stops the program.
    TestMachine().reset();
    TestMachine() = std::make_unique<Machine>();
    EXPECT_TRUE(TheKeyboard().PushChar('k'));  // devices work until they need the host
    EXPECT_DEATH(ReadKey(), "the machine has no backend");
    EXPECT_DEATH(SetPixel(1, 1, 4), "the machine has no backend");
}

TEST(MachineDeathTest, ASecondMachineWhileTheFirstLivesStops) {
    EXPECT_DEATH(Machine second, "a second machine");
}

TEST(Machine, ANewMachineIsAtPowerOn) {
    // Dirties the state that the checks below read back: random seed, screen, palette, draw
    // colour, keyboard, mouse, data folder, music and text. Something left out here would pass its
    // check without being tested.
    const auto drawOn = [] {
        SeedRandom(7);
        SetGraphicsMode();
        FillBox(0, 0, 639, 479, 9);
        SetPaletteEntry(9, 0x3F);
        SetDrawColour(3);
        TheKeyboard().PushChar('k');
        TheMouse().SetPosition(10, 10);
        SetDataFolder("/nowhere");
        PlayTone(440, 1);
        SetTextMode();
        PrintText("left over");
    };
    FreshMachine();
    // The reference draw comes from an unseeded generator, before the lambda seeds it with 7.
    const double firstDraw = Random();
    drawOn();
    FreshMachine();
    EXPECT_EQ(Random(), firstDraw) << "the generator starts unseeded again";
    EXPECT_FALSE(InGraphicsMode());
    EXPECT_EQ(GetPixel(5, 5), 0);
    EXPECT_EQ(GetPaletteEntry(9), StandardPalette()[9]);
    EXPECT_EQ(Frame::DrawColour(), 15);
    EXPECT_TRUE(TheKeyboard().Empty());
    EXPECT_EQ(TheMouse().X(), 320);
    EXPECT_EQ(TheMouse().Y(), 240);
    EXPECT_NE(DataFolder(), "/nowhere");
    EXPECT_EQ(MusicNotesPending(), 0);
    EXPECT_EQ(TextScreen::At(1, 1).character, ' ');
    EXPECT_EQ(TextScreen::CursorColumn(), 1);
}

TEST(Machine, InstallHandsBackTheBackendItReplaces) {
    Machine& machine = TheMachine();
    Backend& before = machine.Host();
    // Holding the returned pointer keeps the old backend alive to the end of the test, so the
    // reference stays valid and the new backend cannot reuse its address.
    std::unique_ptr<Backend> old = machine.Install(CreateTestHeadlessBackend());
    EXPECT_EQ(old.get(), &before);
    EXPECT_NE(&machine.Host(), &before);
}

}  // namespace
