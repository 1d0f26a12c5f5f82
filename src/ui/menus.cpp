// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/menus.h"

#include <string>

#include "core/game_state.h"
#include "core/mouse.h"
#include "platform/machine.h"
#include "ui/menu_actions.h"
#include "ui/popup_menu.h"

namespace {

// Positions in screen pixels, except width, which counts characters for the main menu only; the
// options menu passes its own 20. The title tab rises 27 lines above top, so top 29 leaves two
// lines over it.
struct MenuPlace {
    int width = 0;
    int left = 0;
    int top = 0;
    int optionsLeft = 0;
    int optionsTop = 0;
};

// The widths follow the longest label offered: 17 for "Reset High Scores", and 18 in battle for
// "Submerge Submarine".
MenuPlace PlaceOf(MenuMoment moment) {
    switch (moment) {
    case MenuMoment::TitleScreen: return {17, 460, 90, 430, 90};
    case MenuMoment::Placement: return {17, 235, 39, 223, 39};
    case MenuMoment::Battle: return {18, 230, 29, 223, 29};
    case MenuMoment::GameOver: return {17, 235, 29, 223, 29};
    }
    return {};
}

// Menu texts are padded to the twenty characters the list draws.
std::string Padded(const std::string& text) {
    std::string padded = text;
    padded.resize(20, ' ');
    return padded;
}

// Blanks slots 1 to 10, the most a main menu can fill, so a short menu keeps no items from a
// longer one shown before it.
void ClearMenu() {
    for (int k = 1; k <= 10; ++k) {
        gs.menuItems[k] = std::string(20, ' ');
        gs.menuMarks[k] = 0;
    }
}

// Slots are numbered from 1: the count goes up first, then names the slot to fill. Callers must
// store the returned count, or the next item overwrites this one.
int AddItem(int count, const std::string& text, i16 mark) {
    ++count;
    gs.menuItems[count] = Padded(text);
    gs.menuMarks[count] = mark;
    return count;
}

// The special moves are offered only before the player's first shot of a
// turn, while the rule is in force and the ship is unhit.
bool OfferSubmerge() {
    return gs.turn == PlayerSide && gs.shotsTaken == 0 && gs.gameOptions.submergeSubmarine == SwitchOn &&
           gs.playerShipDamage[Submarine] == 0;
}

// Tested separately from the submarine, so either move can be offered without the other and the
// numbers of the later items shift.
bool OfferMoveSpy() {
    return gs.turn == PlayerSide && gs.shotsTaken == 0 && gs.gameOptions.moveSpyShip == SwitchOn &&
           gs.playerShipDamage[SpyShip] == 0;
}

// What the current main menu's item number stands for.
enum class Choice { None, GameOptions, HighScores, NewGame, Continue, Submerge, MoveSpy, Other };

// Reads gs.menuItems, so it must run before another menu refills them. Continue is tested first
// because its number varies: 7 at the title screen, 8 to 10 in battle.
Choice ChoiceOf(MenuMoment moment, int result, int count) {
    if (result == 0) return Choice::None;
    const std::string text = gs.menuItems[result];
    if (result == count) return Choice::Continue;
    if (result == 1) return Choice::GameOptions;
    if (result == 2) return Choice::HighScores;
    // Item 6 is "Exit Game" at the title screen, where no "New Game" is listed.
    if (result == 6 && moment != MenuMoment::TitleScreen) return Choice::NewGame;
    // The special moves are recognised by text, since "Move Spy Ship" is item 9 after the
    // submarine's entry but item 8 without it. The comparison needs the same padding that AddItem
    // applied.
    if (moment == MenuMoment::Battle && text == Padded("Submerge Submarine")) return Choice::Submerge;
    if (moment == MenuMoment::Battle && text == Padded("Move Spy Ship")) return Choice::MoveSpy;
    return Choice::Other;
}

}  // namespace

int BuildMainMenu(MenuMoment moment) {
    ClearMenu();
    gs.menuTitle = "Main Menu";
    int count = 0;
    count = AddItem(count, "Game Options", 0);
    // Mark 10 only highlights the item; a click on it closes the menu just as mark 0 does.
    count = AddItem(count, "High Scores", moment == MenuMoment::GameOver && gs.highScoreMade == 1 ? 10 : 0);
    count = AddItem(count, "Reset High Scores", 5);
    count = AddItem(count, "Mouse Set Up", 77);
    count = AddItem(count, "Edit Colors", 66);
    if (moment == MenuMoment::TitleScreen) {
        count = AddItem(count, "Exit Game", 88);
        return AddItem(count, "Continue", 0);
    }
    count = AddItem(count, "New Game", 0);
    count = AddItem(count, "Exit Game", 88);
    if (moment == MenuMoment::Battle) {
        if (OfferSubmerge()) count = AddItem(count, "Submerge Submarine", 0);
        if (OfferMoveSpy()) count = AddItem(count, "Move Spy Ship", 0);
    }
    return AddItem(count, "Continue", 0);
}

// Clicks on the four switches change only gs.menuMarks, which serves as the working copy until
// item 5 is chosen.
void RunGameOptionsMenu(MenuMoment moment) {
    ClearMenu();
    gs.menuTitle = "Game Options";
    int count = 0;
    count = AddItem(count, "Islands", gs.optionSettings.islands);
    count = AddItem(count, "Mine Sweeping", gs.optionSettings.mineSweeping);
    count = AddItem(count, "Submerge Submarine", gs.optionSettings.submergeSubmarine);
    count = AddItem(count, "Move Spy Ship", gs.optionSettings.moveSpyShip);
    count = AddItem(count, "Save configuration", 0);
    count = AddItem(count, "Abandon changes", 0);

    const MenuPlace place = PlaceOf(moment);
    const int result = PopupMenu(count, 20, place.optionsLeft, place.optionsTop);
    // Escape returns 0 and "Abandon changes" returns 6; both leave optionSettings untouched.
    if (result != 5) return;
    gs.optionSettings.islands = gs.menuMarks[1];
    gs.optionSettings.mineSweeping = gs.menuMarks[2];
    gs.optionSettings.submergeSubmarine = gs.menuMarks[3];
    gs.optionSettings.moveSpyShip = gs.menuMarks[4];
    // At the title screen the game about to start takes them at once.
    if (moment == MenuMoment::TitleScreen) gs.gameOptions = gs.optionSettings;
}

bool RunMainMenu(MenuMoment moment) {
    const MenuPlace place = PlaceOf(moment);
    for (;;) {
        MouseShow();
        // Rebuilt on each pass because the options menu overwrites the shared title, items and
        // marks.
        const int count = BuildMainMenu(moment);
        const int result = PopupMenu(count, place.width, place.left, place.top);
        switch (ChoiceOf(moment, result, count)) {
        case Choice::GameOptions:
            RunGameOptionsMenu(moment);
            break;
        case Choice::HighScores:
            TheMenuActions().showHighScorePage();
            break;
        case Choice::NewGame:
            gs.restartRequested = 1;
            gs.startupDone = 1;
            MouseHide();
            return true;
        case Choice::Continue:
            return false;
        case Choice::Submerge:
            TheMenuActions().submergeSubmarine();
            return false;
        case Choice::MoveSpy:
            TheMenuActions().moveSpyShip();
            return false;
        // Escape ends up here, so it redraws the main menu rather than leaving it.
        case Choice::None:
        case Choice::Other:
            break;
        }
    }
}

// The pointer is hidden while the graphics screen is still up. The declaration is noreturn, so
// EndProgram must not come back.
void ExitGame() {
    MouseHide();
    SetTextMode();
    SetTextColours(3, 0, 0);
    ClearScreen();
    EndProgram(0);
}
