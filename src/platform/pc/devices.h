// SPDX-License-Identifier: GPL-2.0-or-later
// The machine's devices, one of each, for the façade and the backends, and
// the calls by which the devices report to the machine they sit in.
#pragma once

#include <string>

#include "platform/pc/keyboard.h"
#include "platform/pc/mouse_driver.h"
#include "platform/pc/speaker.h"

MouseDriver& TheMouse();
Speaker& TheSpeaker();
Keyboard& TheKeyboard();

// Clock of the machine in seconds since start (the backend's Now()).
double MachineNow();
// Blocks (window) or advances virtual time (headless) until MachineNow() >= t.
void MachineWaitUntil(double t);
// The screen, the palette or the pointer changed: the backend presents it
// when convenient.
void ScreenChanged();
inline void PointerChanged() { ScreenChanged(); }
// The game has just read the mouse state (driver function 3): the headless
// script counts this as a read of the previous mouse input.
void NoteMouseRead();

// Hook the game installs so that the headless "state" command can write the
// game state as one line of JSON.
void SetStateWriter(std::string (*writer)());
std::string WriteState();
