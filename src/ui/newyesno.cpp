// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/newyesno.h"

#include <cctype>
#include <string>

#include "core/game_state.h"
#include "core/mouse.h"
#include "platform/machine.h"
#include "text/text.h"
#include "ui/buttons.h"

namespace {

std::string UpperKey(std::string key) {
    // The cast to unsigned char matters: toupper is undefined for negative values other than EOF,
    // which a signed char above 127 would give.
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

void DrawQuestionBox(int x, int y) {
    FillBox(x, y, x + 138, y + 67, FaceColour);
    DrawBox(x + 1, y + 1, x + 137, y + 66, LightColour);
    DrawLine(x + 2, y + 32, x + 136, y + 32, LightColour);
    // The text is drawn twice, first in colour 0 and then one pixel left and up, which leaves a
    // shadow. DrawTextTall advances tx by 13 * 9 = 117, so it is set again in between.
    int tx = x + 13, ty = y + 2;
    DrawTextTall(gs.romFont, "Are you sure?", tx, ty, 9, 0, 0);
    tx = x + 12;
    ty = y + 1;
    DrawTextTall(gs.romFont, "Are you sure?", tx, ty, 9, 0, LightColour);
}

// -1 while no answer has been given, else 1 for Yes and 0 for No.
int ReadAnswer(int x, int y) {
    gs.lastKey = UpperKey(ReadKey());
    ReadMouse();
    // The hit areas are the button faces plus one pixel: " Yes " has its face from x + 17 to x +
    // 17 + 5 * 8 + 8 = x + 65, so x + 16 to x + 66 counts. A press released elsewhere falls
    // through to the key test.
    if (gs.mouseButtons == 1 && gs.mouseY >= y + 40 && gs.mouseY <= y + 59) {
        int hotKey = 2;
        if (gs.mouseX >= x + 16 && gs.mouseX <= x + 66) {
            if (PressButton(x + 17, y + 41, " Yes ", hotKey) == 1) return 1;
        } else if (gs.mouseX >= x + 79 && gs.mouseX <= x + 121) {
            if (PressButton(x + 80, y + 41, " No ", hotKey) == 1) return 0;
        }
    }
    if (gs.lastKey == "Y") return 1;
    if (gs.lastKey == "N") return 0;
    return -1;
}

}  // namespace

int AskYesNo(int x, int y) {
    std::int16_t oldX = 0, oldY = 0;
    MouseGetState(oldX, oldY);
    MouseHide();
    // Uses rightScreenSave because an open popup menu keeps its own background in leftScreenSave.
    SaveRect(x, y, x + 138, y + 67, gs.rightScreenSave);
    DrawQuestionBox(x, y);
    MouseShow();
    MouseSetRange(x + 2, x + 136, y + 2, y + 65);
    // The new position lies between the buttons and below them, so no answer is preselected.
    if (oldX < x || oldX > x + 138 || oldY < y + 2 || oldY > y + 65) MouseSetPosition(x + 72, y + 65);
    int hotKey = 2;
    DrawButton(x + 17, y + 41, " Yes ", hotKey);
    hotKey = 2;
    DrawButton(x + 80, y + 41, " No ", hotKey);
    // Lets go of the click that opened the box, so it cannot also answer it.
    WaitMouseRelease();

    int answer = -1;
    while (answer < 0) answer = ReadAnswer(x, y);

    MouseHide();
    PutImage(x, y, gs.rightScreenSave, PutPset);
    MouseShow();
    // The pointer goes back to where it was before the box, which may lie
    // outside the box's range: the driver would otherwise keep it inside.
    ConfineMouseTo(WholeScreen);
    MouseSetPosition(oldX, oldY);
    return answer;
}
