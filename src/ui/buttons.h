// SPDX-License-Identifier: GPL-2.0-or-later
// Grey push buttons with a bevelled edge.
#pragma once

#include <string>

void DrawButton(int x, int y, const std::string& label, int& hotKey);
void DrawButtonPressed(int x, int y, const std::string& label, int& hotKey);
// Follows a press that began on the button; 1 if released over it.
int PressButton(int x, int y, const std::string& label, int& hotKey);
