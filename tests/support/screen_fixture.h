// SPDX-License-Identifier: GPL-2.0-or-later
// The screen most game tests draw on: the game's fonts (and pictures) loaded
// from the data folder and the 640 x 480 graphics mode set.
#pragma once

#include <gtest/gtest.h>

#include "core/game_state.h"
#include "platform/machine.h"
#include "platform/pc/files.h"
#include "support/machine_fixture.h"
#include "text/text.h"

enum class Pictures { Loaded, Left };

// DRMVL.FNT, then DRMVL.IMG unless left out, then the graphics mode.
inline void LoadScreenData(Pictures pictures = Pictures::Loaded) {
    SetDataFolder(DRMVL_DATA_DIR);
    ASSERT_EQ(LoadBinary("DRMVL.FNT", gs.FontBank), LoadResult::Ok);
    if (pictures == Pictures::Loaded) {
        ASSERT_EQ(LoadBinary("DRMVL.IMG", gs.ImageBank), LoadResult::Ok);
    }
    SetGraphicsMode();
}

// The adapter's own 8 x 16 font as the buttons and dialogs use it.
inline void UseRomFont() {
    LocateRomFonts();
    gs.romFont = gs.currentFont;
}

class ScreenTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadScreenData());
    }
};
