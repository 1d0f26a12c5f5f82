// SPDX-License-Identifier: GPL-2.0-or-later
#include <filesystem>
#include <string>
#include <vector>

#include "combat/end_game.h"
#include "combat_fixture.h"
#include "core/image_bank.h"
#include "platform/pc/devices.h"
#include "support/temp_folder.h"
#include "core/mouse.h"

namespace {

// Plays out what follows the last shot: most tests pick a winner, queue scripted input and call
// EndGame, which waits on that input until New Game is chosen. They then check the state left for
// the next game, the marks drawn on the screen, the recorded tones and the high score file. The
// script has to be queued before EndGame runs, because nothing else supplies input during its
// wait. The last test calls RevealComputerFleet directly and so needs no script.
constexpr std::int32_t BrightPanel = 65536 * 63 + 256 * 63 + 21;

class EndOfGame : public CombatTest {
protected:
    // Looping tests call this again for each case, on top of the call the test framework makes, so
    // that one case's state does not carry over into the next.
    void SetUp() override {
        CombatTest::SetUp();
        PlantPicture(Pic::EndOfGame, 30, 20, 11);
        // Two shots taken leave the turn unfinished under either limit, 5 or 4. The first test
        // sees the count go to 3 with the turn still the winner's.
        gs.shotsTaken = 2;
        gs.playerShotsPerTurn = 5;
        gs.computerShotsPerTurn = 4;
    }
};

TEST_F(EndOfGame, WinnerIsMarkedAndNewGameFromTheMenuEndsIt) {
    struct Case {
        int winner, pictureX, frameX, otherFrameX, tallyX;
    };
    // The frame goes round the beaten side's board: when the player (1) wins it starts at x 342,
    // on the computer's board at the right, and when the computer (2) wins at x 10.
    const Case cases[] = {{1, 414, 342, 10, 450}, {2, 6, 10, 342, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "winner " << c.winner);
        SetUp();
        gs.turn = static_cast<i16>(c.winner);
        ChooseNewGameAfterTheGame();
        EndGame();

        EXPECT_EQ(gs.shotsTaken, 3);
        EXPECT_EQ(gs.screenPhase, 20);
        EXPECT_EQ(gs.restartRequested, 1);
        EXPECT_EQ(gs.startupDone, 1);
        EXPECT_EQ(gs.helpPanelMode, 4);
        EXPECT_EQ(gs.turn, c.winner);
        EXPECT_EQ(GetPaletteEntry(3), BrightPanel);
        EXPECT_EQ(GetPaletteEntry(13), BrightPanel);

        EXPECT_EQ(GetPixel(c.pictureX, 403), 11);
        // The planted picture is 30 by 20, so its far corner is 29 right of and 19 below the first
        // pixel: 403 + 19 = 422.
        EXPECT_EQ(GetPixel(c.pictureX + 29, 422), 11);
        EXPECT_EQ(GetPixel(c.tallyX, 470), 9);  // the winner's tally area is covered
        // The frame's sides are two pixels wide. For winner 1 they are at x 342 and 343, and at
        // 627 and 628.
        for (int x : {c.frameX, c.frameX + 1, c.frameX + 285, c.frameX + 286}) EXPECT_EQ(GetPixel(x, 200), HighlightColour);
        EXPECT_EQ(GetPixel(c.frameX + 150, 39), HighlightColour);
        EXPECT_EQ(GetPixel(c.frameX + 150, 401), HighlightColour);
        EXPECT_NE(GetPixel(c.otherFrameX, 200), HighlightColour);
        // The credit badge is drawn again only over the player's tally.
        EXPECT_EQ(GetPixel(524, 470) == 7, c.winner == 1);
    }
}

TEST_F(EndOfGame, GameOverToneOnlyWithSound) {
    for (int sound : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "sound " << sound);
        SetUp();
        gs.soundOn = static_cast<i16>(sound);
        gs.turn = 2;  // no high score, so no fanfare
        ChooseNewGameAfterTheGame();
        EndGame();
        const std::vector<SoundEvent> tones = TonesOnly();
        // Fatal on a mismatch, because front() below must not be called on an empty list.
        ASSERT_EQ(tones.size(), sound == 1 ? 298u : 0u);
        if (sound == 1) {
            EXPECT_DOUBLE_EQ(tones.front().frequency, 3000);
        }
    }
}

TEST_F(EndOfGame, SoundKeyTogglesAndTheWaitGoesOn) {
    struct Case {
        std::string keys;
        int soundAfter;
    };
    const Case cases[] = {{"S", 0}, {"s", 0}, {"sS", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        SetUp();
        gs.soundOn = 1;
        std::string opening;
        // For "sS" this builds "key s" and "key S" on two lines: sound goes from 1 to 0 and back
        // to 1, and the Esc after them opens the menu.
        for (char key : c.keys) opening += std::string("key ") + key + "\n";
        ChooseNewGameAfterTheGame(opening + "key Esc\n");
        EndGame();
        EXPECT_EQ(gs.soundOn, c.soundAfter);
        EXPECT_TRUE(TheKeyboard().Empty());
        EXPECT_EQ(gs.restartRequested, 1);
    }
}

TEST_F(EndOfGame, AnyMouseButtonOpensTheMenu) {
    for (const char* button : {"left", "right", "middle"}) {
        SCOPED_TRACE(button);
        SetUp();
        gs.turn = 2;
        // Shown beforehand, so that the last check sees the pointer being hidden rather than one
        // that was never visible.
        MouseShow();
        ChooseNewGameAfterTheGame(std::string("click ") + button + "\n");
        EndGame();
        EXPECT_EQ(gs.startupDone, 1);
        EXPECT_EQ(gs.restartRequested, 1);
        EXPECT_FALSE(TheMouse().Visible());  // hidden for the next game
    }
}

TEST_F(EndOfGame, ContinueGoesBackToWaitingWithTheBoardsFrozen) {
    gs.turn = 2;
    // Continue (item 8, from y 197), then the menu again and New Game.
    HeadlessSetScript("key Esc\nmouse 300 205\nclick left\nkey Esc\nmouse 300 160\nclick left\n");
    EndGame();
    EXPECT_EQ(gs.restartRequested, 1);
    EXPECT_EQ(gs.screenPhase, 20);
}

TEST_F(EndOfGame, AWonGameEntersTheTableAndPlaysTheFanfare) {
    TempFolder folder;
    const auto here = std::filesystem::current_path();
    // The score file is opened by a relative name, so the working directory decides where it
    // lands.
    std::filesystem::current_path(folder.Path());
    gs.turn = 1;
    gs.soundOn = 1;
    gs.playerName = "Halyard";
    ChooseNewGameAfterTheGame();
    EndGame();
    // Restored before the checks, since a failing ASSERT leaves the test at once and later tests
    // would start in the temporary folder.
    std::filesystem::current_path(here);
    EXPECT_EQ(gs.newHighScoreRank, 1);
    EXPECT_EQ(gs.highScoreMade, 1);
    EXPECT_EQ(gs.menuMarks[2], 10) << "the High Scores item in light red";
    EXPECT_EQ(std::filesystem::file_size(folder.File("DRMVL.SCO")), 46u);
    // The fanfare's notes come after the game-over tones: C E E E D, C, E.
    const std::vector<SoundEvent> tones = TonesOnly();
    ASSERT_EQ(tones.size(), 298u + 7u);
    EXPECT_NEAR(tones[298].frequency, 261.63, 0.5);
    EXPECT_NEAR(tones[299].frequency, 329.63, 0.5);
}

// A table that could not be written claims nothing: no badge, no fanfare and
// no light-red "High Scores" item.
TEST_F(EndOfGame, AWonGameWhoseTableCannotBeWrittenClaimsNoHighScore) {
    TempFolder folder;
    // A directory that already has the table's name makes writing the file fail.
    std::filesystem::create_directory(folder.File("DRMVL.SCO"));
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    gs.turn = 1;
    gs.soundOn = 1;
    gs.playerName = "Halyard";
    ChooseNewGameAfterTheGame();
    testing::internal::CaptureStderr();
    EndGame();
    const std::string message = testing::internal::GetCapturedStderr();
    std::filesystem::current_path(here);
    EXPECT_EQ(gs.newHighScoreRank, 0);
    EXPECT_EQ(gs.highScoreMade, 0);
    EXPECT_EQ(gs.menuMarks[2], 0) << "the High Scores item is not drawn in light red";
    EXPECT_EQ(TonesOnly().size(), 298u) << "the game-over tones and no fanfare";
    EXPECT_NE(message.find("DRMVL.SCO: the result is not kept"), std::string::npos) << message;
}

TEST_F(EndOfGame, RevealDrawsEveryShipAndMineInAndMode) {
    // Colour 15 has all four bits set, so AND leaves a picture's own colour: 15 & 6 = 6.
    FillBox(342, 39, 628, 401, 15);
    PlantPicture(Pic::Mine, 17, 17, 13);
    for (int k = 1; k <= 8; ++k) {
        PlantPicture(Pic::ShipVertical[k], 17, 17, 6);
        PlantPicture(Pic::ShipHorizontal[k], 17, 17, 5);
        // Items 1 to 8 take the odd columns 1 to 15, which leaves the even ones empty for the last
        // check.
        gs.computerShipX[k] = static_cast<i16>(RightCellX(2 * k - 1));
        gs.computerShipY[k] = static_cast<i16>(CellY(2));
        gs.computerShipVertical[k] = static_cast<i16>(k % 2);
        gs.computerMineX[k] = static_cast<i16>(RightCellX(2 * k - 1));
        gs.computerMineY[k] = static_cast<i16>(CellY(12));
    }
    gs.grids[2][1][12] = Spent;  // a mine that has gone off is drawn too
    // Under item 2's mine the background is 3, so AND gives 13 & 3 = 1, where plain copying would
    // give 13.
    FillBox(RightCellX(3), CellY(12), RightCellX(3) + 16, CellY(12) + 16, 3);
    RevealComputerFleet();
    for (int k = 1; k <= 8; ++k) {
        SCOPED_TRACE(testing::Message() << "item " << k);
        EXPECT_EQ(GetPixel(RightCellX(2 * k - 1) + 8, CellY(2) + 8), k % 2 == 1 ? 6 : 5);
        const int expectedMine = k == 2 ? (13 & 3) : 13;
        EXPECT_EQ(GetPixel(RightCellX(2 * k - 1) + 8, CellY(12) + 8), expectedMine);
    }
    EXPECT_EQ(GetPixel(RightCellX(2) + 8, CellY(7)), 15);  // untouched between them
}

}  // namespace
