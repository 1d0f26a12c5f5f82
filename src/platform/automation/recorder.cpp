#include "platform/automation/recorder.h"

#include <cmath>

#include "platform/automation/script.h"
#include "platform/pc/devices.h"
#include "platform/pc/pc_machine.h"

std::unique_ptr<Recorder> Recorder::Create(const std::string& path, double clockStart, const std::string& date) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return nullptr;
    return std::unique_ptr<Recorder>(new Recorder(file, clockStart, date));
}

Recorder::~Recorder() { std::fclose(file_); }

// Written at the first read of input, when the game has seeded its generator.
void Recorder::Header() {
    headerWritten_ = true;
    std::fputs("# DRUMVALLOR recording: drmvl --headless --script FILE plays it again\n", file_);
    const RandomGenerator& random = TheMachine().random;
    if (random.seeded) std::fprintf(file_, "seed %.17g\n", random.lastSeed);
    std::fprintf(file_, "clock %.6f %s\n", clockStart_, date_.c_str());
}

// Each line goes out at once, so a run that is killed leaves its recording.
void Recorder::Line(double now, const std::string& command) {
    if (!headerWritten_) Header();
    std::fprintf(file_, "at %.6f %s\n", now, command.c_str());
    std::fflush(file_);
}

void Recorder::OnPoll(PollKind kind, double now, bool mouseChanged) {
    if (kind == PollKind::Clock) {
        // The first clock read after an input: where it fell, for a replay
        // whose machine did the work between them in no time.
        if (inputSinceClock_) {
            inputSinceClock_ = false;
            char text[48];
            // Down to the microsecond, so the replay's read never falls later than this one.
            std::snprintf(text, sizeof text, "sync %.6f", std::floor(now * 1e6) / 1e6);
            if (!headerWritten_) Header();
            std::fprintf(file_, "%s\n", text);
            std::fflush(file_);
        }
        lastClockRead_ = now;
        keyboardReadSinceClock_ = mouseReadSinceClock_ = false;
        return;
    }
    bool& readSinceClock = kind == PollKind::Keyboard ? keyboardReadSinceClock_ : mouseReadSinceClock_;
    const double moment = readSinceClock ? now : lastClockRead_;
    readSinceClock = true;
    if (kind == PollKind::Keyboard && !TheKeyboard().Empty()) {
        Line(moment, "key " + KeyWord(TheKeyboard().Front()));
        inputSinceClock_ = true;
    } else if (kind == PollKind::Mouse && mouseChanged) {
        inputSinceClock_ = true;
        const MouseDriver& mouse = TheMouse();
        Line(moment, "mouse " + std::to_string(mouse.X()) + " " + std::to_string(mouse.Y()) + " " +
                         ButtonsWord(mouse.Buttons()));
    } else if (!headerWritten_) {
        Header();
        std::fflush(file_);
    }
}

void Recorder::Output(double now, const std::string& command) { Line(now, command); }
