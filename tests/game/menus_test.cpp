// SPDX-License-Identifier: GPL-2.0-or-later
// The main menu and the Game Options menu at the four moments of the game:
// their items, where they open and what each choice does.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/game_state.h"
#include "platform/pc/devices.h"
#include "support/test_backend.h"
#include "platform/machine.h"
#include "support/machine_fixture.h"
#include "support/screen_fixture.h"
#include "support/temp_folder.h"
#include "text/text.h"
#include "ui/menu_actions.h"
#include "ui/menus.h"
#include "core/mouse.h"

namespace {

using Items = std::vector<std::pair<std::string, i16>>;

// Top-left corner of a menu on the screen, in pixels, from which ClickItem works out where to
// click.
struct Place {
    int left, top;
};

// The expected position of the main menu. A wrong value here makes the scripted clicks miss their
// items, so these numbers have to follow the menu's real place.
Place MainMenuAt(MenuMoment moment) {
    switch (moment) {
    case MenuMoment::TitleScreen: return {460, 90};
    case MenuMoment::Placement: return {235, 39};
    case MenuMoment::Battle: return {230, 29};
    case MenuMoment::GameOver: return {235, 29};
    }
    return {};
}

// Battle and game over share one position here, although their main menus open 5 pixels apart.
Place OptionsAt(MenuMoment moment) {
    switch (moment) {
    case MenuMoment::TitleScreen: return {430, 90};
    case MenuMoment::Placement: return {223, 39};
    case MenuMoment::Battle:
    case MenuMoment::GameOver: return {223, 29};
    }
    return {};
}

// Text for the failure traces only; no check depends on it.
const char* NameOf(MenuMoment moment) {
    switch (moment) {
    case MenuMoment::TitleScreen: return "title screen";
    case MenuMoment::Placement: return "placement";
    case MenuMoment::Battle: return "battle";
    case MenuMoment::GameOver: return "game over";
    }
    return "";
}

// Script lines that move the mouse onto item k, counted from 1, and click. Items are 23 pixels
// apart: item 5 of a menu at 430, 90 is clicked at 490, 90 + 9 + 92 + 5 = 196. The text ends with
// a line break, so calls can be joined with +.
std::string ClickItem(Place place, int k) {
    return "mouse " + std::to_string(place.left + 60) + " " + std::to_string(place.top + 9 + 23 * (k - 1) + 5) +
           "\nclick left\n";
}

// Reads items 1 to count back from the game state and cuts the padding, so they can be compared
// with plain names. The count must come from a menu that has just been built, as older entries
// could otherwise be read.
Items BuiltItems(int count) {
    Items items;
    for (int k = 1; k <= count; ++k) {
        std::string text = gs.menuItems[k];
        EXPECT_EQ(text.size(), 20u) << "item " << k << " is padded to 20 characters";
        // For an item of blanks only, the search returns npos, and npos + 1 is 0, so the whole
        // text is erased.
        text.erase(text.find_last_not_of(' ') + 1);
        items.push_back({text, gs.menuMarks[k]});
    }
    return items;
}

class Menus : public MachineTest {
protected:
    // Tests with several cases call this again for each one, to start from a new state. The
    // pointer is shown at the end; tests that leave by Continue expect the show counter at 0
    // afterwards, and New Game is expected to leave it below 0.
    void SetUp() override {
        MachineTest::SetUp();
        SetGraphicsMode();
        UseRomFont();
        gs.soundOn = 0;
        MouseShow();
    }
};

// The item names and marks during a game, in menu order. The battle menu may put its special moves
// between the seventh item and Continue, so that test compares only the first seven with this
// list.
const Items InGame = {{"Game Options", 0}, {"High Scores", 0}, {"Reset High Scores", 5}, {"Mouse Set Up", 77},
                      {"Edit Colors", 66}, {"New Game", 0},    {"Exit Game", 88},         {"Continue", 0}};

TEST_F(Menus, MainMenuItemsAtEachMoment) {
    const Items title = {{"Game Options", 0}, {"High Scores", 0}, {"Reset High Scores", 5}, {"Mouse Set Up", 77},
                         {"Edit Colors", 66}, {"Exit Game", 88},  {"Continue", 0}};
    Items gameOverWithScore = InGame;
    // Index 1 is the second item, High Scores. Its mark is the only difference a new high score
    // makes, and only at the end of the game; the other moments are listed with both values to
    // show that.
    gameOverWithScore[1].second = 10;
    struct Case {
        MenuMoment moment;
        i16 highScoreMade;
        Items items;
    };
    const Case cases[] = {
        {MenuMoment::TitleScreen, 0, title}, {MenuMoment::TitleScreen, 1, title},
        {MenuMoment::Placement, 0, InGame},  {MenuMoment::Placement, 1, InGame},
        {MenuMoment::Battle, 0, InGame},     {MenuMoment::Battle, 1, InGame},
        {MenuMoment::GameOver, 0, InGame},   {MenuMoment::GameOver, 1, gameOverWithScore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << NameOf(c.moment) << ", highScoreMade " << c.highScoreMade);
        // Clears the texts and marks of the case before, so a missing item cannot pass with an old
        // entry. The flag has to be set after it.
        gs = GameState{};
        gs.highScoreMade = c.highScoreMade;
        const int count = BuildMainMenu(c.moment);
        EXPECT_EQ(gs.menuTitle, "Main Menu");
        ASSERT_EQ(count, static_cast<int>(c.items.size()));
        EXPECT_EQ(BuiltItems(count), c.items);
    }
}

TEST_F(Menus, BattleOffersTheSpecialMovesBeforeTheFirstShotOfThePlayersTurn) {
    struct Case {
        const char* name;
        i16 turn, shotsTaken, submerge, moveSpy, submarineDamage, spyDamage;
        // The list always ends with Continue, and the expected item count is 7 plus its length.
        std::vector<std::string> tail;  // items from 8 on
    };
    const i16 on = SwitchOn, off = SwitchOff;
    // A move is offered only when its rule is on, it is the player's turn, no shot has been taken
    // and its ship has no damage. Each row after the first changes one or two of these conditions.
    const Case cases[] = {
        {"both offered", 1, 0, on, on, 0, 0, {"Submerge Submarine", "Move Spy Ship", "Continue"}},
        {"submarine only", 1, 0, on, off, 0, 0, {"Submerge Submarine", "Continue"}},
        {"spy ship only", 1, 0, off, on, 0, 0, {"Move Spy Ship", "Continue"}},
        {"rules off", 1, 0, off, off, 0, 0, {"Continue"}},
        {"after the first shot", 1, 1, on, on, 0, 0, {"Continue"}},
        {"computer's turn", 2, 0, on, on, 0, 0, {"Continue"}},
        {"submarine hit", 1, 0, on, on, 1, 0, {"Move Spy Ship", "Continue"}},
        {"spy ship hit", 1, 0, on, on, 0, 2, {"Submerge Submarine", "Continue"}},
        {"both hit", 1, 0, on, on, 3, 1, {"Continue"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gs = GameState{};
        gs.turn = c.turn;
        gs.shotsTaken = c.shotsTaken;
        gs.gameOptions.submergeSubmarine = c.submerge;
        gs.gameOptions.moveSpyShip = c.moveSpy;
        // The settings for the next game do not count.
        gs.optionSettings.submergeSubmarine = on;
        gs.optionSettings.moveSpyShip = on;
        // Entry 6 is the damage of the submarine and entry 7 that of the spy ship. A single hit is
        // enough to withdraw the move.
        gs.playerShipDamage[6] = c.submarineDamage;
        gs.playerShipDamage[7] = c.spyDamage;
        const int count = BuildMainMenu(MenuMoment::Battle);
        ASSERT_EQ(count, 7 + static_cast<int>(c.tail.size()));
        const Items items = BuiltItems(count);
        for (int k = 0; k < 7; ++k) EXPECT_EQ(items[static_cast<std::size_t>(k)], InGame[static_cast<std::size_t>(k)]);
        for (std::size_t i = 0; i < c.tail.size(); ++i) {
            EXPECT_EQ(items[7 + i].first, c.tail[i]);
            EXPECT_EQ(items[7 + i].second, 0);
        }
    }
}

TEST_F(Menus, GameOptionsSavedAbandonedOrEscaped) {
    struct Case {
        MenuMoment moment;
        int closingItem;  // 5 save, 6 abandon, 0 Escape
        // Whether the changes reach the settings, and whether the running game takes them over as
        // well. Only the title screen does the second, since no game is under way there.
        bool saved, gameTakesThem;
    };
    const Case cases[] = {
        {MenuMoment::TitleScreen, 5, true, true},  {MenuMoment::Placement, 5, true, false},
        {MenuMoment::Battle, 5, true, false},      {MenuMoment::GameOver, 5, true, false},
        {MenuMoment::TitleScreen, 6, false, false}, {MenuMoment::Battle, 6, false, false},
        {MenuMoment::Placement, 0, false, false},  {MenuMoment::GameOver, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << NameOf(c.moment) << ", closed with " << c.closingItem);
        SetUp();
        gs.optionSettings = GameOptions{};  // all off
        // One option starts on, so that the script switches something off as well as on.
        gs.optionSettings.mineSweeping = SwitchOn;
        const GameOptions before = gs.optionSettings;
        const Place at = OptionsAt(c.moment);
        // Islands on, Mine Sweeping off, Move Spy Ship on.
        std::string script = ClickItem(at, 1) + ClickItem(at, 2) + ClickItem(at, 4);
        // Escape has to act like Abandon changes: the settings stay as they were before the
        // clicks.
        script += c.closingItem == 0 ? "key Esc\n" : ClickItem(at, c.closingItem);
        HeadlessSetScript(script);
        RunGameOptionsMenu(c.moment);

        EXPECT_EQ(gs.menuTitle, "Game Options");
        const GameOptions& now = gs.optionSettings;
        // The order is islands, mine sweeping, submerge submarine, move spy ship. The third is
        // never clicked and stays off.
        const GameOptions expected =
            c.saved ? GameOptions{SwitchOn, SwitchOff, SwitchOff, SwitchOn} : before;
        EXPECT_EQ(now.islands, expected.islands);
        EXPECT_EQ(now.mineSweeping, expected.mineSweeping);
        EXPECT_EQ(now.submergeSubmarine, expected.submergeSubmarine);
        EXPECT_EQ(now.moveSpyShip, expected.moveSpyShip);
        // When the game does not take the changes, its own options must still be all off, even
        // where the settings were saved.
        const GameOptions game = c.gameTakesThem ? expected : GameOptions{};
        EXPECT_EQ(gs.gameOptions.islands, game.islands);
        EXPECT_EQ(gs.gameOptions.moveSpyShip, game.moveSpyShip);
        EXPECT_EQ(gs.gameOptions.mineSweeping, game.mineSweeping);
    }
}

TEST_F(Menus, GameOptionsAreBuiltFromTheSettingsEachTime) {
    // On and off alternate, so the expected marks are 1, 2, 1, 2: 1 for on and 2 for off. If the
    // abandoned clicks survived, the second menu would show 2, 1, 2, 1.
    gs.optionSettings = GameOptions{SwitchOn, SwitchOff, SwitchOn, SwitchOff};
    const Place at = OptionsAt(MenuMoment::Battle);
    // Toggle all four, abandon, and open again.
    HeadlessSetScript(ClickItem(at, 1) + ClickItem(at, 2) + ClickItem(at, 3) + ClickItem(at, 4) + ClickItem(at, 6) +
                      "key Esc\n");
    RunGameOptionsMenu(MenuMoment::Battle);
    // The first call uses up the five clicks; the second finds only the Escape, so the items read
    // below are those it built itself.
    RunGameOptionsMenu(MenuMoment::Battle);
    const Items expected = {{"Islands", 1},           {"Mine Sweeping", 2},      {"Submerge Submarine", 1},
                            {"Move Spy Ship", 2},     {"Save configuration", 0}, {"Abandon changes", 0}};
    EXPECT_EQ(BuiltItems(6), expected);
}

TEST_F(Menus, EscapeReopensTheMainMenuAndNewGameEndsIt) {
    for (MenuMoment moment : {MenuMoment::Placement, MenuMoment::Battle, MenuMoment::GameOver}) {
        SCOPED_TRACE(NameOf(moment));
        SetUp();
        // Taken before the menu opens, to prove that the reopened menus put back every pixel they
        // covered.
        const auto before = ScreenCopy();
        // Each Escape closes the menu and it opens again, so the click on New Game acts on the
        // third one. Item 6 is New Game only during a game; on the title screen it is Exit Game.
        HeadlessSetScript("key Esc\nkey Esc\n" + ClickItem(MainMenuAt(moment), 6));
        RunMainMenu(moment);
        EXPECT_EQ(gs.restartRequested, 1);
        EXPECT_EQ(gs.startupDone, 1);
        EXPECT_LT(TheMouse().ShowCounter(), 0) << "the pointer is hidden for the new game";
        EXPECT_TRUE(before == ScreenCopy());
    }
}

TEST_F(Menus, ContinueIsTheLastItemAtEveryMoment) {
    struct Case {
        MenuMoment moment;
        i16 submerge;
        int continueItem;
    };
    // Continue moves down by one when the battle menu offers a special move: item 8 without one,
    // item 9 with Submerge Submarine.
    const Case cases[] = {
        {MenuMoment::TitleScreen, SwitchOff, 7}, {MenuMoment::Placement, SwitchOff, 8},
        {MenuMoment::Battle, SwitchOff, 8},      {MenuMoment::Battle, SwitchOn, 9},
        {MenuMoment::GameOver, SwitchOff, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << NameOf(c.moment) << ", Continue item " << c.continueItem);
        SetUp();
        gs.gameOptions.submergeSubmarine = c.submerge;
        // The Escape first shows that only Continue leaves the menu here.
        HeadlessSetScript("key Esc\n" + ClickItem(MainMenuAt(c.moment), c.continueItem));
        RunMainMenu(c.moment);
        EXPECT_EQ(gs.restartRequested, 0);
        EXPECT_EQ(gs.turn, 1);
        EXPECT_EQ(gs.gameOptions.submergeSubmarine, c.submerge);
        EXPECT_EQ(TheMouse().ShowCounter(), 0);
    }
}

TEST_F(Menus, TitleScreenSixthItemAsksBeforeEndingTheProgram) {
    const Place at = MainMenuAt(MenuMoment::TitleScreen);
    // The answer n returns to the menu, so the script still needs item 7, Continue, to end the
    // call.
    HeadlessSetScript(ClickItem(at, 6) + "key n\n" + ClickItem(at, 7));
    RunMainMenu(MenuMoment::TitleScreen);
    EXPECT_EQ(gs.restartRequested, 0);
    EXPECT_EQ(gs.startupDone, 0);
}

// The call runs in a child process. If the menu returned instead of ending the program, the exit
// code would be 3 and the check for 0 would fail.
TEST_F(Menus, ExitGameConfirmedLeavesInTextMode) {
    EXPECT_EXIT(
        {
            AllowExit();
            HeadlessSetScript(ClickItem(MainMenuAt(MenuMoment::Battle), 7) + "key y\n");
            RunMainMenu(MenuMoment::Battle);
            std::_Exit(3);  // not reached
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Menus, SavedOptionsFromTheMainMenu) {
    struct Case {
        MenuMoment moment;
        bool gameTakesThem;
    };
    const Case cases[] = {{MenuMoment::TitleScreen, true}, {MenuMoment::Battle, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(NameOf(c.moment));
        SetUp();
        const Place main = MainMenuAt(c.moment), options = OptionsAt(c.moment);
        // The title screen has no New Game item, so Continue is item 7 there and item 8 in battle.
        const int continueItem = c.moment == MenuMoment::TitleScreen ? 7 : 8;
        // Opens the options, switches Islands on and saves. Control then goes back to the main
        // menu, which is why its Continue is clicked last.
        HeadlessSetScript(ClickItem(main, 1) + ClickItem(options, 1) + ClickItem(options, 5) +
                          ClickItem(main, continueItem));
        RunMainMenu(c.moment);
        EXPECT_EQ(gs.optionSettings.islands, SwitchOn);
        EXPECT_EQ(gs.gameOptions.islands, c.gameTakesThem ? SwitchOn : SwitchOff);
    }
}

// A battle at the start of the player's turn with both moves allowed: the
// spy ship stands vertical on the left board at column 5, row 5.
void BattleWithBothMoves() {
    for (int side = 1; side <= 2; ++side)
        for (int c = 0; c <= 16; ++c)
            for (int r = 0; r <= 20; ++r) gs.grids[side][c][r] = (c == 16 || r == 20) ? Spent : Water;
    gs.shipSize = {0, 10, 4, 4, 3, 3, 3, 2, 2};
    gs.screenPhase = 19;
    gs.turn = 1;
    gs.shotsTaken = 0;
    gs.gameOptions.submergeSubmarine = SwitchOn;
    gs.gameOptions.moveSpyShip = SwitchOn;
    // Column 5 and row 5 are four steps of 19 pixels from the board's corner at 12, 41, which
    // gives 88, 117. These must match the grid cells set below.
    gs.spyShipX = 12 + 19 * 4;
    gs.spyShipY = 41 + 19 * 4;
    gs.spyShipOrientation = 1;
    // One by two cells are 17 by 36 pixels, so the last pixel lies 16 to the right and 35 down.
    // The background is saved after the position is set, since the rectangle is computed from it.
    SaveRect(gs.spyShipX, gs.spyShipY, gs.spyShipX + 16, gs.spyShipY + 35, gs.spyShipBackground);
    // The number 7 is the spy ship's, the same as its entry in playerShipDamage. The cells are
    // rows 5 and 6 of column 5, in line with its length of 2 in shipSize.
    gs.grids[1][5][5] = 7;
    gs.grids[1][5][6] = 7;
}

TEST_F(Menus, SpecialMovesTakeThePlayersTurn) {
    struct Case {
        const char* name;
        int item;
        std::string after;  // input the move itself reads
        i16 submergeAfter, moveSpyAfter, submerged;
    };
    // Both moves are offered, so they are items 8 and 9. Submerging needs no further input, while
    // moving the spy ship waits for Enter.
    const Case cases[] = {
        {"Submerge Submarine", 8, "", SwitchOff, SwitchOn, 1},
        {"Move Spy Ship", 9, "key Enter\n", SwitchOn, SwitchOff, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        BattleWithBothMoves();
        HeadlessSetScript(ClickItem(MainMenuAt(MenuMoment::Battle), c.item) + c.after);
        RunMainMenu(MenuMoment::Battle);
        // A special move costs the turn although no shot was taken. It switches off its own rule
        // only; the other move remains allowed.
        EXPECT_EQ(gs.turn, 2);
        EXPECT_EQ(gs.shotsTaken, 0);
        EXPECT_EQ(gs.submarineSubmerged, c.submerged);
        EXPECT_EQ(gs.gameOptions.submergeSubmarine, c.submergeAfter) << "once a game";
        EXPECT_EQ(gs.gameOptions.moveSpyShip, c.moveSpyAfter);
        EXPECT_EQ(gs.restartRequested, 0);
    }
}

TEST_F(Menus, HighScoresPageThenTheMenuAgain) {
    // The folder is declared before the object that enters it. Destruction runs in reverse, so the
    // directory is left before the folder goes away.
    TempFolder folder;
    InDirectory here(folder.Path());
    for (MenuMoment moment : {MenuMoment::Placement, MenuMoment::Battle, MenuMoment::GameOver}) {
        SCOPED_TRACE(NameOf(moment));
        SetUp();
        gs.screenPhase = moment == MenuMoment::Placement ? 1 : moment == MenuMoment::Battle ? 19 : 20;
        const Place at = MainMenuAt(moment);
        // The key press closes the high score page and the menu comes back. Item 8 is Continue at
        // all three moments, as the special moves are off after SetUp.
        HeadlessSetScript(ClickItem(at, 2) + "key a\n" + ClickItem(at, 8));
        RunMainMenu(moment);
        EXPECT_EQ(gs.restartRequested, 0);
        EXPECT_EQ(TheMouse().ShowCounter(), 0) << "the pointer is shown again";
    }
}

// A menu item whose action the game never installed stops the program
// instead of quietly doing nothing.
TEST_F(Menus, AnActionNobodyInstalledStopsTheProgram) {
    const Place at = MainMenuAt(MenuMoment::Battle);
    EXPECT_DEATH(
        {
            InstallMenuActions(MenuActions{});
            HeadlessSetScript(ClickItem(at, 2));
            RunMainMenu(MenuMoment::Battle);
        },
        "before the game installed its menu actions");
}

}  // namespace
