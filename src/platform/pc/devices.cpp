// SPDX-License-Identifier: GPL-2.0-or-later
// The machine's devices, and what they report, on the machine in use. The
// state writer belongs to the program, not to one machine.
#include "platform/pc/devices.h"

#include "platform/pc/mouse_reads.h"
#include "platform/pc/pc_machine.h"

namespace {

std::string (*stateWriter)() = nullptr;

}  // namespace

MouseDriver& TheMouse() { return TheMachine().mouse; }
Speaker& TheSpeaker() { return TheMachine().speaker; }
Keyboard& TheKeyboard() { return TheMachine().keyboard; }

double MachineNow() { return TheMachine().Now(); }
void MachineWaitUntil(double t) { TheMachine().WaitUntil(t); }
void ScreenChanged() { TheMachine().ScreenChanged(); }

void NoteMouseRead() { ++TheMachine().mouseReads; }

std::uint64_t MouseReadCount() { return TheMachine().mouseReads; }

void SetStateWriter(std::string (*writer)()) { stateWriter = writer; }
std::string WriteState() { return stateWriter ? stateWriter() : "{}"; }
