// The machine's keyboard, clock forwarding, and the hooks between the game
// and the headless script. The mouse driver and speaker live with their code.
#include "platform/pc/devices.h"

#include "platform/backend.h"
#include "platform/pc/mouse_reads.h"

namespace {

std::uint64_t mouseReads = 0;
std::string (*stateWriter)() = nullptr;

}  // namespace

Keyboard& TheKeyboard() {
    static Keyboard keyboard;
    return keyboard;
}

double MachineNow() { return TheBackend().Now(); }
void MachineWaitUntil(double t) { TheBackend().WaitUntil(t); }
void PointerChanged() { TheBackend().FrameChanged(); }

void NoteMouseRead() { ++mouseReads; }

std::uint64_t MouseReadCount() { return mouseReads; }

void SetStateWriter(std::string (*writer)()) { stateWriter = writer; }
std::string WriteState() { return stateWriter ? stateWriter() : "{}"; }
