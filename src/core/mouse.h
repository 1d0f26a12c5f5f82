// SPDX-License-Identifier: GPL-2.0-or-later
// Mouse services over the driver, the two pointer shapes and the game's waits.
#pragma once

#include <cstdint>
#include <string>

#include "core/game_numbers.h"

void MouseDriverCall(int& function, int& b, int& c, int& d);
int MouseGetState(std::int16_t& x, std::int16_t& y);  // button bits; position into x, y
void MouseShow();
void MouseHide();
int MousePresent();  // number of buttons, or -1 without a driver
void MouseSetPosition(int x, int y);
void MouseSetRange(int xMin, int xMax, int yMin, int yMax);
void ConfineMouseTo(const ScreenBox& box);
void MouseSetSensitivity(int horizontal, int vertical);
void MouseHideInRegion(int x1, int y1, int x2, int y2);
void SetMenuPointer();
void SetTargetPointer();
// Waits until no button is down, then forgets the key and the buttons.
void WaitMouseRelease();
// Reads mouseButtons, mouseX, mouseY from the driver.
void ReadMouse();
void Pause(double seconds);

// "S" in either case: every screen that polls the keyboard switches the sound with it.
bool IsSoundKey(const std::string& key);
