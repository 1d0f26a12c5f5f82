// SPDX-License-Identifier: GPL-2.0-or-later
// The sound calls of the machine, on the one speaker.
#include "platform/backend.h"
#include "platform/pc/devices.h"
#include "platform/machine.h"

void PlayTone(double frequency, double ticks) { TheSpeaker().PlayTone(frequency, ticks); }
void Beep() { TheSpeaker().Beep(); }
void RingBell() { TheSpeaker().Bell(); }
void PlayMusic(const std::string& music) { TheSpeaker().PlayMusic(music); }
// Callers spin on this until the music ends; like a clock read it lets time
// pass (and lets the window sleep) instead of freezing a virtual clock.
int MusicNotesPending() {
    TheBackend().Poll(PollKind::Clock);
    return TheSpeaker().NotesPending();
}
