// The sound calls of the machine, on the one speaker.
#include "platform/devices.h"
#include "platform/machine.h"

Speaker& TheSpeaker() {
    static Speaker speaker;
    return speaker;
}

void PlayTone(double frequency, double ticks) { TheSpeaker().PlayTone(frequency, ticks); }
void Beep() { TheSpeaker().Beep(); }
void RingBell() { TheSpeaker().Bell(); }
void PlayMusic(const std::string& music) { TheSpeaker().PlayMusic(music); }
int MusicNotesPending() { return TheSpeaker().NotesPending(); }
