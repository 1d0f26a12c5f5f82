// SPDX-License-Identifier: GPL-2.0-or-later
#include "setup/player_placement.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <span>
#include <array>
#include <cstring>
#include <string>

#include "combat/help_panel.h"
#include "combat/mines.h"
#include "combat/player_shot.h"
#include "core/game_state.h"
#include "core/image_bank.h"
#include "core/mouse.h"
#include "platform/machine.h"
#include "platform/pc/keyboard.h"
#include "setup/placement_check.h"
#include "text/text.h"
#include "ui/menus.h"

namespace {

constexpr int CentreX = 320;
constexpr int CentreY = 240;

// ---- Ranges and names of the player's items --------------------------------

struct ItemRange {
    int maxX, maxY, widthLess1, heightLess1;
};
struct ItemRanges {
    ItemRange vertical, horizontal;
};

// The maxima are the cell corners of the last places that keep the whole item on the board. The
// vertical carrier is two cells by five, so it starts at most 13 cells across, 12 + 13 * 19 = 259,
// and 14 down, 41 + 14 * 19 = 307.
constexpr ItemRanges CarrierRanges = {{259, 307, 35, 92}, {202, 364, 92, 35}};
constexpr ItemRanges FourCellRanges = {{278, 326, 16, 73}, {221, 383, 73, 16}};
constexpr ItemRanges ThreeCellRanges = {{278, 345, 16, 54}, {240, 383, 54, 16}};
// One cell less than ThreeCellRanges, 259 for 278 and 326 for 345, as the swept cell beyond the
// ship must be on the board too.
constexpr ItemRanges SweepingSweeperRanges = {{259, 326, 16, 54}, {221, 364, 54, 16}};
constexpr ItemRanges TwoCellRanges = {{278, 364, 16, 35}, {259, 383, 35, 16}};
constexpr ItemRanges MineRanges = {{278, 383, 16, 16}, {278, 383, 16, 16}};

bool SweepingSweeper() { return gs.currentItem == MineSweeper && gs.gameOptions.mineSweeping == SwitchOn; }

const ItemRanges& RangesOf(int item) {
    switch (item) {
        case AircraftCarrier: return CarrierRanges;
        case Drumvallor:
        case Destroyer: return FourCellRanges;
        case Cruiser:
        case Submarine: return ThreeCellRanges;
        case MineSweeper: return gs.gameOptions.mineSweeping == SwitchOn ? SweepingSweeperRanges : ThreeCellRanges;
        case SpyShip:
        case PatrolBoat: return TwoCellRanges;
        default: return MineRanges;
    }
}

// ---- Drawing of the item being moved ------------------------------------------

std::span<std::uint8_t> Background() { return {gs.objectBackground.data(), gs.objectBackground.size()}; }

// Needs itemX and itemY as they were at the last SaveBackground; changed earlier, the old board
// would land in the wrong place and the picture stay behind.
void EraseItem() {
    MouseHide();
    PutImage(gs.itemX, gs.itemY, Background(), PutPset);
    MouseShow();
}

// The pointer is hidden so that it is not saved as part of the board. There is one buffer, so each
// call overwrites the last background.
void SaveBackground() {
    MouseHide();
    SaveRect(gs.itemX, gs.itemY, gs.itemX + gs.imageWidth, gs.itemY + gs.imageHeight, Background());
    MouseShow();
}

void SaveAndDrawItem() {
    SaveBackground();
    DrawShipPicture();
}

void DrawItemPrompt(int item) {
    MouseHide();
    // The words "Place your " stay from the first prompt: 11 characters at pitch 9 from pixel 21
    // end at 120.
    FillBox(120, 13, 289, 28, 0);
    MouseShow();
    DrawPromptText(ItemName(item) + "...", 120);
}

void ErasePrompt() {
    MouseHide();
    FillBox(21, 13, 289, 28, 0);
    MouseShow();
}

void PlayTones(std::initializer_list<int> frequencies, double ticks) {
    for (int f : frequencies) PlayTone(f, ticks);
}

// ---- Keys of the placement ---------------------------------------------------

std::string ExtendedKey(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

const std::string EnterKey = "\r";
const std::string EscapeKey = "\x1b";
const std::string RotateKey = " ";

// Direction of a movement key: across (-1, 0, 1) and down (-1, 0, 1).
struct Direction {
    int across = 0;
    int down = 0;
};

bool MoveDirection(const std::string& key, Direction& d) {
    if (key.size() != 2 || key[0] != '\0') return false;
    switch (static_cast<unsigned char>(key[1])) {
        case Scan::Right: d = {1, 0}; return true;
        case Scan::Left: d = {-1, 0}; return true;
        case Scan::Down: d = {0, 1}; return true;
        case Scan::Up: d = {0, -1}; return true;
        case Scan::PageDown: d = {1, 1}; return true;
        case Scan::End: d = {-1, 1}; return true;
        case Scan::PageUp: d = {1, -1}; return true;
        case Scan::Home: d = {-1, -1}; return true;
        default: return false;
    }
}

// ---- The working values of the loop --------------------------------------------

struct PassValues {
    // The mouse position before the current reading. AnchorAndAdvance borrows the pair to hand the
    // drop point to OfferNextItem; the next pass sets it afresh.
    int lastMouseX = 0;
    int lastMouseY = 0;
    int movement = 0;  // 1 right, 2 left, + 4 down, + 8 up
    int stepX = 0;
    int stepY = 0;
    int tickDistance = 0;
};
PassValues pass;

// Mouse motion becomes a cursor key; the mouse is re-centred afterwards, so it
// acts as a relative device.
void MotionToKey() {
    if (gs.mouseX > pass.lastMouseX) {
        gs.lastKey = ExtendedKey(Scan::Right);
        pass.movement = 1;
    } else if (gs.mouseX < pass.lastMouseX) {
        gs.lastKey = ExtendedKey(Scan::Left);
        pass.movement = 2;
    }
    if (gs.mouseY > pass.lastMouseY) {
        gs.lastKey = ExtendedKey(Scan::Down);
        pass.movement += 4;
    } else if (gs.mouseY < pass.lastMouseY) {
        gs.lastKey = ExtendedKey(Scan::Up);
        pass.movement += 8;
    }
    // After motion on both axes lastKey holds only the vertical key, so the sum picks the
    // diagonal: right and down give 1 + 4 = 5, Page Down.
    switch (pass.movement) {
        case 5: gs.lastKey = ExtendedKey(Scan::PageDown); break;
        case 6: gs.lastKey = ExtendedKey(Scan::End); break;
        case 9: gs.lastKey = ExtendedKey(Scan::PageUp); break;
        case 10: gs.lastKey = ExtendedKey(Scan::Home); break;
        default: break;
    }
}

// The right button turns a ship but asks for the menu while mines are laid.
void ButtonsToKey() {
    // Runs after MotionToKey, so a click wins over motion in the same pass.
    if (gs.mouseButtons == 1) gs.lastKey = EnterKey;
    if (gs.mouseButtons == 2) gs.lastKey = gs.currentItem > MineItemBase ? EscapeKey : RotateKey;
}

// Mouse motion counts double across and fourfold down: 3 across and 2 down become steps of 6 and 8
// pixels and add 14 to tickDistance. An axis without motion gets step 0, by which MoveItem knows a
// real key.
void MeasureSteps() {
    pass.stepX = 2 * std::abs(gs.mouseX - pass.lastMouseX);
    pass.stepY = 4 * std::abs(gs.mouseY - pass.lastMouseY);
    pass.tickDistance += pass.stepX + pass.stepY;
}

// ---- Move, rotate, anchor ---------------------------------------------------------

void MoveItem(Direction d) {
    // A key moves by a whole cell.
    if (d.across != 0 && pass.stepX == 0) {
        pass.stepX = 19;
        pass.tickDistance += 19;
    }
    if (d.down != 0 && pass.stepY == 0) {
        pass.stepY = 19;
        pass.tickDistance += 19;
    }
    // Short mouse moves add up over several passes until they exceed 18; a key's 19 sounds at
    // once.
    if (gs.soundOn == 1 && pass.tickDistance > 18) {
        PlayTone(46, 0.05);
        pass.tickDistance = 0;
    }
    // The item goes before the sweep frame moves, as the frame's new lines may cross the ship's
    // old place and the restored background would wipe them. The new background is saved last,
    // when the frame has left its old place, or old frame lines would be saved with it.
    EraseItem();
    if (d.across > 0) gs.itemX = static_cast<i16>(std::min(gs.itemX + pass.stepX, int(gs.maxX)));
    if (d.across < 0) gs.itemX = static_cast<i16>(std::max(gs.itemX - pass.stepX, int(gs.originX)));
    if (d.down > 0) gs.itemY = static_cast<i16>(std::min(gs.itemY + pass.stepY, int(gs.maxY)));
    if (d.down < 0) gs.itemY = static_cast<i16>(std::max(gs.itemY - pass.stepY, int(gs.originY)));
    if (SweepingSweeper()) ToggleSweepFrame(1);
    SaveAndDrawItem();
}

// Back into range by whole cells, so the item stays on the cell grid it had.
void BringIntoRange() {
    while (gs.itemX < gs.originX) gs.itemX += 19;
    while (gs.itemY < gs.originY) gs.itemY += 19;
    while (gs.itemX > gs.maxX) gs.itemX -= 19;
    while (gs.itemY > gs.maxY) gs.itemY -= 19;
}

// The Mine Sweeper's frame, when it sweeps, drawn round the item where it now is.
void ShowSweepFrameAtItem() {
    if (!SweepingSweeper()) return;
    gs.sweepFrameX = gs.itemX;
    gs.sweepFrameY = gs.itemY;
    ToggleSweepFrame(0);
}

void RotateItem() {
    if (gs.soundOn == 1) PlayTones({101, 121, 141, 161, 181}, 0.2);
    // Item and frame come off while orientation still has its old value, because ToggleSweepFrame
    // picks its pictures by it and XOR with the other set would not remove the frame.
    EraseItem();
    if (SweepingSweeper()) ToggleSweepFrame(0);
    gs.orientation = gs.orientation == 1 ? 2 : 1;
    SetItemRange();
    // A vertical carrier at x 259 has a limit of 202 once it lies flat, so it steps back over 240
    // and 221 to 202.
    BringIntoRange();
    ShowSweepFrameAtItem();
    SaveAndDrawItem();
}

// What an anchored item leaves behind: its record, and the mines it meets.
void SettleAnchoredItem() {
    if (gs.soundOn == 1)
        for (int i = 0; i < 3; ++i) PlayTones({262, 494}, 0.1);
    if (SweepingSweeper()) {
        ToggleSweepFrame(0);
        SweepForMines();
    }
    if (gs.currentItem == Submarine) {
        gs.submarineX = gs.itemX;
        gs.submarineY = gs.itemY;
        gs.submarineOrientation = gs.orientation;
    }
    if (gs.currentItem == SpyShip) {
        gs.spyShipX = gs.itemX;
        gs.spyShipY = gs.itemY;
        gs.spyShipOrientation = gs.orientation;
        // The buffer now holds the board under the snapped ship. The next item's SaveBackground
        // would overwrite it, and LiftSpyShip needs this copy to take the ship off again.
        std::memcpy(gs.spyShipBackground.data(), gs.objectBackground.data(), SpyShipBackgroundBytes);
    }
    // AnchorItem's check has listed the enemy mines on the item's cells. A mine laid on one of
    // them takes this branch too and is not armed.
    if (gs.pendingMineCount > 0) {
        DetonateMinesUnderShip();
        gs.pendingMineCount = 0;
    } else if (gs.currentItem >= FirstMine) {
        ArmPlayerMine();
    }
}

// The next item starts where the last one was dropped, inside its own range.
void OfferNextItem() {
    gs.screenPhase = gs.currentItem;
    SetItemRange();
    if (gs.currentItem <= FirstMine) DrawItemPrompt(gs.currentItem);
    // The drop point before snapping, clamped to the new item's limits, so SetItemRange must come
    // first. After a flat carrier dropped at y 364 the upright Drumvallor starts at 326.
    gs.itemX = static_cast<i16>(std::clamp(pass.lastMouseX, int(gs.originX), int(gs.maxX)));
    gs.itemY = static_cast<i16>(std::clamp(pass.lastMouseY, int(gs.originY), int(gs.maxY)));
    SaveBackground();
    ShowSweepFrameAtItem();
    DrawShipPicture();
    MouseSetPosition(CentreX, CentreY);
}

// Escape, or the right button while mines are laid. Returns true when New
// Game was chosen, which ends the placement.
bool PlacementMenu() {
    MouseShow();
    RunMainMenu(MenuMoment::Placement);
    MouseHide();
    if (gs.restartRequested == 1) return true;
    ConfineMouseTo(WholeScreen);
    MouseSetPosition(CentreX, CentreY);
    // The noted position follows the pointer to the centre, or the next pass would take the jump
    // for motion.
    gs.mouseX = CentreX;
    gs.mouseY = CentreY;
    return false;
}

// Returns true when the placement is over.
bool AnchorAndAdvance() {
    pass.lastMouseX = gs.itemX;
    pass.lastMouseY = gs.itemY;
    // The order matters: the old background belongs to the unsnapped place, and the one saved next
    // must be that of the final cell corner.
    EraseItem();
    gs.itemX = static_cast<i16>(SnapToCell(gs.itemX, gs.originX));
    gs.itemY = static_cast<i16>(SnapToCell(gs.itemY, gs.originY));
    SaveAndDrawItem();
    AnchorItem();
    // A refused anchor leaves the item drawn at the snapped place, free to move on.
    if (gs.placementBlocked == 1) return false;

    SettleAnchoredItem();
    if (gs.currentItem == SpyShip && gs.movingSpyShip == 1) return true;

    ++gs.currentItem;
    gs.orientation = 1;
    if (gs.currentItem == LastShip + 1) {
        gs.helpPanelMode = HelpLayingMines;
        DrawHelpPanel();
        gs.currentItem = FirstMine;
    }
    if (gs.currentItem > LastMine) {
        ErasePrompt();
        return true;
    }
    OfferNextItem();
    return false;
}

// ---- The loop ----------------------------------------------------------------------

void BeginNormalPlacement() {
    gs.currentItem = AircraftCarrier;
    gs.side = PlayerSide;
    gs.screenPhase = AircraftCarrier;
    gs.orientation = 1;
    gs.itemX = static_cast<i16>(LeftBoardInterior.left);
    gs.itemY = static_cast<i16>(LeftBoardInterior.top);
    SetItemRange();
    SaveAndDrawItem();
    DrawPromptText("Place your Aircraft Carrier...", 21);
    gs.lastKey.clear();
    pass = PassValues{};
    // Gives the first pass a position to compare with, so that it sees no false motion.
    ReadMouse();
}

// The spy ship has already been lifted off the board and out of the Grid.
void BeginSpyShipMove() {
    gs.itemX = gs.spyShipX;
    gs.itemY = gs.spyShipY;
    gs.orientation = gs.spyShipOrientation;
    SetItemRange();
    SaveAndDrawItem();
    gs.mouseX = CentreX;
    gs.mouseY = CentreY;
    pass = PassValues{};
}

// Returns true when the placement is over.
bool PlacementPass() {
    // Re-centring after motion keeps the pointer from running into a screen edge, where it could
    // move no further.
    if (pass.movement > 0) {
        MouseSetPosition(CentreX, CentreY);
        gs.mouseX = CentreX;
        gs.mouseY = CentreY;
    }
    gs.lastKey = ReadKey();
    // The old position is kept before ReadMouse renews it, since their difference is the motion.
    // movement is cleared only here because the test above needs the last pass's value.
    pass.lastMouseX = gs.mouseX;
    pass.lastMouseY = gs.mouseY;
    pass.movement = 0;
    ReadMouse();
    if (IsSoundKey(gs.lastKey)) ToggleSound();
    MotionToKey();
    ButtonsToKey();
    MeasureSteps();

    bool over = false;
    Direction direction;
    if (gs.lastKey == EscapeKey) {
        if (PlacementMenu()) return true;
    } else if (gs.lastKey == EnterKey) {
        over = AnchorAndAdvance();
    } else if (gs.lastKey == RotateKey) {
        if (gs.currentItem <= LastShip) RotateItem();
    } else if (MoveDirection(gs.lastKey, direction)) {
        MoveItem(direction);
    } else {
        gs.lastKey.clear();
    }
    // A button still held down would otherwise anchor or turn again in the next pass.
    WaitMouseRelease();
    return over;
}

}  // namespace

std::string ItemName(int item) {
    static const char* const names[9] = {"",          "Aircraft Carrier", "Drumvallor", "Destroyer",  "Cruiser",
                                         "Mine Sweeper", "Submarine",     "Spy Ship",   "Patrol Boat"};
    if (item >= FirstShip && item <= LastShip) return names[item];
    return "Mines";
}

// The prompt line at the top left: "BOLD", pitch 9, a shadowed white text.
void DrawPromptText(const std::string& text, int x) {
    MouseHide();
    SelectFont("BOLD");
    // The two shadow copies go first, so that the white text lies on top.
    DrawTextAt(gs.currentFont, text, x + 2, 14, 9, 1);
    DrawTextAt(gs.currentFont, text, x + 1, 13, 9, 1);
    DrawTextAt(gs.currentFont, text, x, 12, 9, 15);
    MouseShow();
}

// Reads currentItem and orientation, so both must be set before the call. CheckPlacement also
// counts its cells from the origin left here in gs.
void SetItemRange() {
    const ItemRanges& ranges = RangesOf(gs.currentItem);
    const ItemRange& r = gs.orientation == 1 ? ranges.vertical : ranges.horizontal;
    gs.maxX = static_cast<i16>(r.maxX);
    gs.maxY = static_cast<i16>(r.maxY);
    gs.imageWidth = static_cast<i16>(r.widthLess1);
    gs.imageHeight = static_cast<i16>(r.heightLess1);
    const bool sweeping = SweepingSweeper();
    // One cell in from the usual corner: 12 + 19 = 31 and 41 + 19 = 60. Counted from there, the
    // ship's pixel gives CheckPlacement the corner of the swept area instead of the ship's own
    // cell.
    gs.originX = sweeping ? 31 : 12;
    gs.originY = sweeping ? 60 : 41;
}

// From origin 12, pixel 40 is one cell and 9 over and goes back to 31; pixel 41 is 10 over and
// goes on to 50. The pixel must not lie before the origin. The items' maxima are cell corners, so
// rounding up from within the range cannot pass them.
int SnapToCell(int pixel, int origin) {
    const int d = pixel - origin;
    const int cells = d / 19 + (d % 19 < 10 ? 0 : 1);
    return origin + 19 * cells;
}

void PlacePlayerFleet() {
    if (gs.movingSpyShip == 1)
        BeginSpyShipMove();
    else
        BeginNormalPlacement();
    while (!PlacementPass()) {
        if (gs.restartRequested == 1) return;
    }
}

void AnchorItem() {
    // Sets the col, row and extents used below; after a block the Grid is left untouched.
    CheckPlacement();
    if (gs.placementBlocked == 1) {
        if (gs.soundOn == 1) Beep();
        return;
    }
    Grid& grid = gs.grids[1];
    if (gs.currentItem >= FirstMine) {
        const int mine = gs.currentItem - MineItemBase;
        grid[gs.col][gs.row] = gs.currentItem;
        gs.playerMineX[mine] = gs.itemX;
        gs.playerMineY[mine] = gs.itemY;
        return;
    }
    // For a sweeping Mine Sweeper the check has already cut the area back to the ship, so the
    // swept cells round it are not marked in the Grid.
    for (int c = gs.col; c <= gs.col + gs.extentCols; ++c)
        for (int r = gs.row; r <= gs.row + gs.extentRows; ++r) grid[c][r] = gs.currentItem;
}

// The frame is drawn with XOR, so a second call at the same place and orientation removes it. It
// keeps its own position, which lets it be taken off after the item has moved; with move 1 it is
// then drawn again at the item.
void ToggleSweepFrame(int move) {
    auto putFrame = [] {
        const int x = gs.sweepFrameX, y = gs.sweepFrameY;
        MouseHide();
        if (gs.orientation == 1) {
            // The far pieces lie one cell past the ship's last pixels: 54 + 19 = 73 down and 16 +
            // 19 = 35 across.
            PutImage(x - 19, y - 19, ImageAt(Pic::SweepVerticalTop), PutXor);
            PutImage(x - 19, y + 73, ImageAt(Pic::SweepVerticalTop), PutXor);
            PutImage(x - 19, y - 18, ImageAt(Pic::SweepVerticalSide), PutXor);
            PutImage(x + 35, y - 18, ImageAt(Pic::SweepVerticalSide), PutXor);
        } else {
            PutImage(x - 19, y - 19, ImageAt(Pic::SweepHorizontalTop), PutXor);
            PutImage(x - 19, y + 35, ImageAt(Pic::SweepHorizontalTop), PutXor);
            PutImage(x - 19, y - 18, ImageAt(Pic::SweepHorizontalSide), PutXor);
            PutImage(x + 73, y - 18, ImageAt(Pic::SweepHorizontalSide), PutXor);
        }
        MouseShow();
    };
    putFrame();
    if (move == 1) {
        gs.sweepFrameX = gs.itemX;
        gs.sweepFrameY = gs.itemY;
        putFrame();
    }
}
